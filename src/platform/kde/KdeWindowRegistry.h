#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ScreenSource.h"
#include "platform/WindowServer.h"
#include "platform/kde/KdeScriptEvent.h"

namespace zelvaro {

// What Zelvaro knows of KWin's windows and outputs, as the script reported them: plain data,
// with the one conversion between KWin's workspace coordinates and Zelvaro's. Each KWin window
// gets a number of its own (KWin's ids are UUIDs), never given to another window.
class KdeWindowRegistry {
  public:
    // What an applied report changed, for the backend to tell its observers.
    struct Change {
        std::optional<ClientWindow> moved;
        std::optional<ClientWindow> removed;
        std::string removedTitle;
        std::optional<std::string> launched;
        // A window added after the first report, not transient: an application opened it.
        std::optional<ClientWindow> opened;
        bool dragStarted = false;
        bool dragFinished = false;
        // When KWin ended the drag, in milliseconds since the epoch, if the script said.
        std::optional<double> finishedAt;
        bool outputsChanged = false;
        bool desktopChanged = false;
        // The section under the pointer, when a drag that follows sections reports a change:
        // its index, -1 for none.
        std::optional<int> hoveredSection;
        // The script's reason for not placing a window as asked.
        std::optional<std::string> placementRefused;
    };

    explicit KdeWindowRegistry(int ownPid = -1) : ownPid_(ownPid) {}

    Change apply(const KdeScriptEvent& event);

    std::optional<ClientWindow> windowFor(const std::string& windowId) const;
    // KWin's id of a window still present.
    std::optional<std::string> idOf(ClientWindow window) const;
    // The window's frame in WindowRect coordinates, while it is present.
    std::optional<WindowRect> bounds(ClientWindow window) const;
    // The window's resourceClass; empty when it is not present.
    std::string applicationName(ClientWindow window) const;
    // The resourceClasses of the windows present, each once, sorted.
    std::vector<std::string> applicationNames() const;
    std::optional<ClientWindow> activeWindow() const { return active_; }
    // The current virtual desktop's index, from 0 as on X11 (_NET_CURRENT_DESKTOP), once the
    // script has named it.
    std::optional<std::int64_t> currentDesktop() const { return desktop_; }

    // Every output, the first one primary (KWin's order), in global coordinates.
    std::vector<Screen> screens() const;
    // The screen holding the centre of the active window; the primary without one.
    std::optional<Screen> mainScreen() const;

    // A frame Zelvaro asks for, in KWin's coordinates.
    KwinRect toKwin(const WindowRect& frame) const;
    WindowRect toWindowRect(const KwinRect& rect) const;
    Point toGlobal(Point kwinPoint) const;

    bool dragging() const { return dragging_; }
    // The pointer as the latest report gave it, in KWin's coordinates.
    Point cursor() const { return cursor_; }

  private:
    struct Entry {
        ClientWindow window;
        KwinRect frame;
        std::string caption;
        std::string resourceClass;
    };
    KwinRect primary() const;

    int ownPid_;
    std::uint32_t nextNumber_ = 1;
    std::map<std::string, Entry> windows_;
    std::map<int, int> pids_;  // windows present per process, to tell a launch
    std::vector<KwinOutput> outputs_;
    std::optional<ClientWindow> active_;
    std::optional<std::int64_t> desktop_;
    bool dragging_ = false;
    Point cursor_;
    bool observedOnce_ = false;
};

}  // namespace zelvaro
