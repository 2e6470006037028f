#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro {

class ActualSelectedLayout;
class AppSettings;
class AutostartEntry;
class LayoutSelection;
class UrlOpener;
class UserLayouts;

// What the popup's pages work on: the process-wide objects and the few actions that live
// elsewhere. The program hands in the real ones; tests their own.
struct PanelServices {
    UserLayouts* layouts = nullptr;
    ActualSelectedLayout* selectedLayout = nullptr;
    AppSettings* settings = nullptr;
    // Choosing a layout, opening and closing the editor.
    LayoutSelection* selection = nullptr;
    // The layout remembered for the current screen and desktop.
    std::function<std::optional<std::string>()> layoutForCurrentSpace;
    // The pencil: opens the editor on the current layout, or closes it.
    std::function<void()> toggleEditing;
    // A page opened the editor: the panel steps aside for it. The popup view fills it in.
    std::function<void()> editorOpened;
    // Starting at login; none: the row is not offered.
    AutostartEntry* autostart = nullptr;
    UrlOpener* urls = nullptr;
    std::string aboutPageAddress;
    std::string appVersion = "Unknown";
    std::string buildNumber = "Unknown";
    std::function<void()> quit;
    // The application names of the windows open now, offered for the excluded list; none:
    // nothing is offered, a name can still be typed.
    std::function<std::vector<std::string>()> runningApplications;
};

}  // namespace zelvaro
