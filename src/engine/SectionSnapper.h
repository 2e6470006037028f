#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SizeFallback.h"
#include "engine/SnapPlacer.h"
#include "engine/WindowAccess.h"

namespace zelvaro {

class ActiveWindowSource;
class AppSettings;
class LayoutSelection;
class ScreenSource;

// Where a scripted snap sends the active window.
struct SectionSnapTarget {
    enum class Kind { section, next, previous };
    Kind kind = Kind::section;
    std::size_t number = 1;  // from 1, for Kind::section

    static SectionSnapTarget section(std::size_t number) { return {Kind::section, number}; }
    static SectionSnapTarget next() { return {Kind::next, 0}; }
    static SectionSnapTarget previous() { return {Kind::previous, 0}; }

    // The one reading of a target, for the command line and the bus alike: "next",
    // "previous", or a section number from 1 in decimal digits alone (no sign, no spaces);
    // none for anything else.
    static std::optional<SectionSnapTarget> parse(std::string_view text);
};

// Snaps the active window into a section of the layout chosen for the monitor that holds it,
// without a drag, placed as a drop places it (SnapPlacer), for a section named by number or
// relative to the one the window fills now.
class SectionSnapper {
  public:
    struct Dependencies {
        ScreenSource* screens = nullptr;
        ActiveWindowSource* activeWindow = nullptr;  // none: no window is ever active
        LayoutSelection* selection = nullptr;
        // None: no space between sections, no application excluded.
        AppSettings* settings = nullptr;
    };

    // ownWindow: the active window is one of Zelvaro's own, never moved; excludedApplication:
    // its application is one the settings exclude from snapping.
    enum class Outcome {
        snapped,
        noActiveWindow,
        ownWindow,
        excludedApplication,
        noSuchSection,
        offScreen
    };
    struct Result {
        Outcome outcome = Outcome::noActiveWindow;
        std::string layoutName;         // the layout looked at, once a window was found
        std::size_t sectionCount = 0;   // its number of sections
        std::size_t sectionNumber = 0;  // the section chosen (from 1), once one was
        std::string applicationName;    // the excluded application
    };

    // Every dependency but the optional ones must be set and outlive the snapper; `access`
    // and `fallback` are the drag tracker's, so a later drag gives the window its size back.
    SectionSnapper(const Dependencies& dependencies, WindowAccess& access, SizeFallback& fallback);

    Result snapActiveWindow(SectionSnapTarget target);

  private:
    Dependencies deps_;
    WindowAccess& access_;
    SnapPlacer placer_;
};

}  // namespace zelvaro
