#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/x11/ChildProcess.h"
#include "support/x11/TestDesktop.h"
#include "support/x11/XConnection.h"

namespace zelvaro::bench {

using x11test::ChildProcess;
using x11test::Rect;
using x11test::TestDesktop;
using x11test::TestMonitor;
using x11test::TimedEvent;
using x11test::XConnection;

// One private desktop with what the scenarios do on it: start stand-in applications,
// Zelvaro and the baseline helpers; drag a window by its title bar through XTEST; and follow
// every top-level CreateNotify, ConfigureNotify, MapNotify and UnmapNotify (SubstructureNotify
// on the root) on a connection that does nothing but read them, each stamped on arrival.
// With trackDrawing(), that connection also follows what is drawn on the screen (XDamage on
// the root, one event per drawing operation) and tells when a mapped window was drawn.
class ScenarioDesktop {
  public:
    struct Clients {
        std::unique_ptr<ChildProcess> process;
        std::vector<xcb_window_t> windows;
    };
    struct Seen {
        Rect rect;
        std::int64_t ns = 0;
    };

    // The desktop keeps its logs in `folder`; its Openbox has no edge resistance.
    ScenarioDesktop(const std::filesystem::path& folder, TestDesktop::Options options,
                    std::filesystem::path self);

    TestDesktop& session() { return session_; }

    // Follows drawing from now on: a window counts as drawn once the drawing done to it since
    // it was last mapped spans its whole rectangle (the bounding box of the damaged areas
    // that fall inside it, so that a window shaped to an outline counts too). Windows of
    // another client that overlap it are clipped out by the server: the drawing of a window
    // below a section does not count for the section.
    void trackDrawing();
    // The latest time at which one of `windows` became drawn, none while one of them is not
    // drawn since its last map at or after `since`.
    std::optional<std::int64_t> drawnAt(const std::set<xcb_window_t>& windows,
                                        std::int64_t since) const;
    // A session bus (dbus-daemon) and a compositing manager (xcompmgr) for the programs
    // started from here on; each returns once the service is there.
    void startSessionBus();
    void startCompositor();
    // What the programs started here run with: the session's and the services' variables.
    std::map<std::string, std::optional<std::string>> programEnvironment() const {
        return environment();
    }
    // An environment variable for the programs started from here on (none: unset).
    void setEnvironment(const std::string& name, std::optional<std::string> value) {
        extraEnvironment_[name] = std::move(value);
    }
    XConnection& control() { return session_.control(); }

    // Stand-in applications: COUNT windows of one process, managed when this returns.
    Clients startClients(int count, Rect first, const std::string& title);
    // Zelvaro, with this UserLayouts.json (none: no file, the default layout), started and
    // announced ready; none when it did not get there in time. `readyNs`: when its ready line
    // came. That line comes before the global input monitors are set up, so this also waits
    // until the process has gone quiet; `settledNs`: the last moment its CPU time still grew
    // (2 ms polls), when the launch, monitors included, was over at the latest.
    std::unique_ptr<ChildProcess> startZelvaro(const std::filesystem::path& program,
                                               const std::optional<std::string>& layoutsJson,
                                               std::int64_t* readyNs = nullptr,
                                               std::int64_t* settledNs = nullptr);
    // A helper mode of this driver program, started and announced ready.
    std::unique_ptr<ChildProcess> startHelper(const std::vector<std::string>& args,
                                              std::string* readyLine = nullptr);

    // Follows what is drawn into each of `windows` from now on (a damage object on each,
    // clipped to its shape, so windows moving beneath do not count).
    void watchDrawingOf(const std::set<xcb_window_t>& windows);
    // When a watched window was next painted whole (every band of its shape) at or after
    // `since`.
    std::optional<std::int64_t> drawnInto(xcb_window_t window, std::int64_t since) const;
    // A top-level window's rectangle as the last events gave it.
    std::optional<Rect> geometryOf(xcb_window_t window) const;

    // Reads events until `done` holds or the timeout passes; whether it held.
    bool pump(const std::function<bool()>& done, double timeoutMs);
    // Records, kept up to date by pump().
    const std::map<xcb_window_t, Seen>& lastConfigure() const { return lastConfigure_; }
    const std::map<xcb_window_t, std::int64_t>& lastMap() const { return lastMap_; }
    const std::map<xcb_window_t, std::int64_t>& lastUnmap() const { return lastUnmap_; }
    std::int64_t configureCount(xcb_window_t window) const;
    // Override-redirect windows named `name` that were ever mapped.
    std::set<xcb_window_t> overrideRedirectNamed(const std::string& name) const;

    // The window manager's frame of a client and the frame's outer rectangle now.
    xcb_window_t frameOf(xcb_window_t client);
    std::optional<Rect> frameRect(xcb_window_t client);
    // Moves and resizes the frame to `outer` with a pager's request; waits until it is there.
    bool placeFrame(xcb_window_t client, const Rect& outer);
    // The client size that gives this outer frame.
    std::pair<std::uint32_t, std::uint32_t> clientSizeFor(xcb_window_t client, const Rect& outer);

    // Presses button 1 on the title bar's middle and moves until the frame follows.
    bool beginTitleBarDrag(xcb_window_t client);
    // One relative pointer motion; waits until the frame has moved.
    bool dragStep(xcb_window_t client, std::int32_t dx, std::int32_t dy);
    // `steps` relative motions sent at a fixed report rate, one every `intervalNs`, each at its
    // deadline whether or not the window manager has moved the frame yet, as a mouse does;
    // then waits until the frame reached the last position. Whether it did.
    bool pacedDrag(xcb_window_t client, int steps, std::int32_t dx, std::int32_t dy,
                   std::int64_t intervalNs);
    // Steps of at most `step` pixels until the pointer is at (x, y); whether every one moved it.
    bool dragTo(xcb_window_t client, std::int32_t x, std::int32_t y, std::int32_t step);
    std::int32_t pointerX() const { return pointerX_; }
    std::int32_t pointerY() const { return pointerY_; }
    void movePointer(std::int32_t x, std::int32_t y);
    // Records a relative motion sent through control() directly.
    void movePointerRecorded(std::int32_t dx, std::int32_t dy) {
        pointerX_ += dx;
        pointerY_ += dy;
    }

  private:
    void record(const TimedEvent& event);
    void recordDamage(const TimedEvent& event);
    std::map<std::string, std::optional<std::string>> environment() const;

    struct Drawing {
        Rect box;  // of what was drawn inside the window since its map; empty: nothing
        std::int64_t drawnNs = 0;  // when the box first spanned the window
    };

    std::filesystem::path self_;
    TestDesktop session_;
    XConnection events_;
    std::map<xcb_window_t, Seen> lastConfigure_;
    std::map<xcb_window_t, std::int64_t> configureCounts_;
    std::map<xcb_window_t, std::int64_t> lastMap_;
    std::map<xcb_window_t, std::int64_t> lastUnmap_;
    std::map<xcb_window_t, std::string> overrideRedirectNames_;
    std::map<xcb_window_t, xcb_window_t> frames_;
    std::int32_t pointerX_ = 0;
    std::int32_t pointerY_ = 0;
    int helperCount_ = 0;
    std::uint8_t damageEvent_ = 0;           // 0: drawing not followed
    std::map<xcb_window_t, Rect> geometry_;  // of every top-level window, kept current
    std::set<xcb_window_t> mapped_;          // top-level windows mapped now
    std::map<xcb_window_t, Drawing> drawing_;
    struct WatchedDraw {
        std::int64_t ns = 0;
        Rect area;                                   // in the window
        std::pair<std::int32_t, std::int32_t> size;  // of the window then
    };
    std::map<xcb_window_t, std::vector<WatchedDraw>> drawnInto_;
    std::map<std::string, std::optional<std::string>> extraEnvironment_;
    std::vector<std::unique_ptr<ChildProcess>> services_;
};

}  // namespace zelvaro::bench
