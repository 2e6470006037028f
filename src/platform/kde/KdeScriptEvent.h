#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace zelvaro {

// A rectangle as KWin gives it: logical pixels of the whole workspace, origin top-left, y down.
struct KwinRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const KwinRect&) const = default;
};

struct KwinOutput {
    // The connector, e.g. "DP-1".
    std::string name;
    // What the monitor's EDID says it is, as KWin read it; empty where it has none (KWin's
    // virtual outputs).
    std::string manufacturer;
    std::string model;
    std::string serialNumber;
    KwinRect geometry;
    KwinRect workArea;
    bool operator==(const KwinOutput&) const = default;
};

// One report of Zelvaro's KWin script, read from the JSON text it sends.
struct KdeScriptEvent {
    enum class Type {
        added,
        removed,
        geometry,
        moveStarted,
        moveStepped,
        moveFinished,
        active,
        outputs,
        placed,
        // The section under the pointer changed during a drag that follows sections.
        hover,
        sectionsRefused,
        // The current virtual desktop, at the start and at each switch.
        desktop,
    };
    Type type = Type::added;
    // KWin's id of the window (its internalId); empty for `active` when no window is.
    std::string windowId;
    std::string caption;
    std::string resourceClass;
    // For `added`: the window belongs to another one (a dialog of it).
    bool transient = false;
    int pid = -1;
    KwinRect frame;
    std::optional<Point> cursor;
    std::vector<KwinOutput> outputs;
    // For `hover`: the section's index among those handed, -1 for none.
    int sectionIndex = -1;
    // For `moveFinished`: when, in milliseconds since the epoch, if the script said.
    std::optional<double> time;
    // For `desktop`: its position among KWin's desktops, from 1.
    int desktopNumber = 0;
    // For `placed`: the request's serial, whether KWin took it and why not.
    long long serial = 0;
    bool ok = false;
    std::string error;
};

// The event in `json`; none, with `error` set to one line, when it is not a report the script
// sends.
std::optional<KdeScriptEvent> parseKdeScriptEvent(const std::string& json, std::string& error);

// Sections (KWin's coordinates) for the script to follow during the window's drag under way.
std::string kdeSectionsRequestJson(const std::string& windowId,
                                   const std::vector<KwinRect>& sections);

// A placement request for the script, as the JSON object it reads.
std::string kdePlaceRequestJson(long long serial, const std::string& windowId,
                                const KwinRect& frame);

}  // namespace zelvaro
