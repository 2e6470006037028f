#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/WindowServer.h"
#include "platform/x11/X11SizeHints.h"
#include "platform/x11/X11WindowGeometry.h"

class QObject;

namespace zelvaro {

class XcbConnection;
class X11Pointer;
class X11Screens;
class X11UnmapHold;
class X11WindowObserver;

// Reads and places other applications' windows through the window manager
// (_NET_MOVERESIZE_WINDOW, or the client's own configure request where the manager does not
// support that); outer frames are WindowRects. Failures are X error codes; a
// window that went away (3, BadWindow) is the usual one.
//
// A client the observer follows counts as there without asking the server (its
// DestroyNotify tells when it goes). What the window manager supports is kept until it
// changes. What a placement needs to know of an observed client (its size, decorations,
// state and hints, and its place in its frame) is read once, at the first move of a drag or
// at the first request, and kept until a notification or a request of Zelvaro's may have
// changed it; its position follows the frame's moves. A snap then sends its request without
// waiting for the server. Other windows are read afresh, once per handled event.
//
// Nothing here waits on the main thread. Where a placement needs the window manager to act
// first (to restore a maximized window and give it its restored decorations) or to answer (a
// resize some managers ignore once), it goes on at the notification that ends the wait, or at
// a deadline, while the event loop runs. Until then the placement is under way, and to its
// caller it looks done: the observer holds the window's moves back and reports one when it
// ends (the move a snap expects), and a window asked to a frame is reported at that frame,
// as it will be once the window manager has answered. A window destroyed meanwhile ends its
// placement silently.
//
// A resize while the user drags the window (the size given back at a drag away) ends the
// window manager's move where the manager lets a pager do that, and this server carries the
// window with the pointer until the release, the pointer at the place in it the request
// chose. A manager that cannot be asked (it lists no _NET_WM_MOVERESIZE) or that holds the
// request until its move ends keeps its move; the window gets its size at the release.
class X11WindowServer : public WindowServer {
  public:
    X11WindowServer(XcbConnection& connection, const X11WindowGeometry& geometry,
                    const X11Screens& screens, const X11Pointer& pointer,
                    X11WindowObserver& observer);
    ~X11WindowServer() override;
    X11WindowServer(const X11WindowServer&) = delete;
    X11WindowServer& operator=(const X11WindowServer&) = delete;

    WindowNumberResult windowNumber(ClientWindow window) override;
    WindowBoundsResult windowBounds(ClientWindow window) override;
    SetFrameResult setFrame(ClientWindow window, const WindowRect& frame) override;
    WindowErrorCode setSize(ClientWindow window, Size size) override;
    std::string applicationName(ClientWindow window) override;

    // The first 32-bit value of a _NET_MOVERESIZE_WINDOW request: NorthWest gravity, the
    // fields present, and source 2 (a pager or tool acting for the user).
    static std::uint32_t moveResizeFlags(bool position, bool size);

    static constexpr std::uint32_t gravityNorthWest = 1;
    static constexpr std::uint32_t gravityStatic = 10;
    // Where a ConfigureWindow request must put a client (its border's top-left, root
    // coordinates) of this win_gravity, client size, border and decorations, for its outer
    // frame to land at `outer`. A client in no frame is placed as it is.
    static DevicePoint configurePosition(std::uint32_t gravity, const DeviceRect& outer,
                                         std::int32_t clientWidth, std::int32_t clientHeight,
                                         const FrameExtents& extents, std::int32_t borderWidth,
                                         bool reparented);
    // The win_gravity of a WM_NORMAL_HINTS value list; NorthWest when it names none.
    static std::uint32_t windowGravity(const std::vector<std::uint32_t>& normalHints);

    // A placement is waiting for the window manager.
    bool isPlacing(ClientWindow window) const { return placements_.contains(window.xid); }

    // Event handling, called by the connection's dispatch table after the observer's.
    void configured(const xcb_configure_notify_event_t& event);
    void propertyChanged(const xcb_property_notify_event_t& event);
    // After a request to `window`, or a notification that may tell of a change.
    void forget(xcb_window_t window);
    void destroyed(xcb_window_t window);

    // A drag this server carries on itself (a resize while the user drags the window):
    // `follow` turns the following of raw pointer motions on and off; each motion calls
    // pointerMoved(), and the left button's release primaryReleased() before the engine
    // hears of it.
    void setPointerFollowing(std::function<void(bool)> follow);
    // Told of each placement sent and of each configure of the window: Zelvaro's windows
    // are hidden after the window manager has answered a snap (null: no one is told).
    void setUnmapHold(X11UnmapHold* hold) { unmapHold_ = hold; }
    void pointerMoved();
    void primaryReleased();

  private:
    // What a placement needs to know of a window, read in one round trip.
    struct Reading {
        X11WindowGeometry::Result geometry;
        std::vector<std::uint32_t> state;        // _NET_WM_STATE
        std::vector<std::uint32_t> normalHints;  // WM_NORMAL_HINTS
    };
    Reading reading(xcb_window_t window);
    // The kept reading of an observed client, moved to where its frame is now.
    std::optional<Reading> keptReading(xcb_window_t window) const;
    Reading readFresh(xcb_window_t window, std::optional<xcb_window_t> frame,
                      std::optional<DeviceRect>* frameRect);
    const std::vector<std::uint32_t>& supported();

    // One placement as sent: the frame's top-left and the client's size.
    struct Request {
        bool viaWindowManager = true;  // _NET_MOVERESIZE_WINDOW, else ConfigureWindow
        std::uint32_t gravity = gravityNorthWest;
        std::optional<DevicePoint> position;
        std::optional<std::pair<std::int32_t, std::int32_t>> clientSize;
    };
    void request(xcb_window_t window, const X11WindowGeometry::Geometry& now,
                 const Request& request);
    // The steps of a placement that waits. A maximized or fullscreen window is restored
    // first (restoring), then given its restored decorations (restoringExtents), then placed;
    // a placement that changes the size waits for the answer (answering) and is sent again
    // once when the window manager moved the window but kept its size.
    struct Placement {
        enum class Stage { restoring, restoringExtents, answering };
        Stage stage = Stage::restoring;
        std::uint64_t id = 0;  // tells a deadline of this placement from an earlier one's
        std::optional<DevicePoint> position;
        std::optional<std::pair<std::int32_t, std::int32_t>> size;
        // The outer frame asked for, when the request names both its place and its size.
        std::optional<DeviceRect> target;
        std::vector<std::uint32_t> normalHints;
        std::vector<std::uint32_t> maximizedExtents;
        // answering: the section the window was asked into, when it was.
        std::optional<DeviceRect> section;
        X11WindowGeometry::Geometry before;  // answering: where the request was sent from
        Request wanted;                      // answering: the request sent
    };
    // Asks the window manager to restore a maximized or fullscreen window; the placement
    // goes on once it has.
    void restore(xcb_window_t window, std::optional<DevicePoint> position,
                 std::optional<std::pair<std::int32_t, std::int32_t>> size,
                 const std::vector<std::uint32_t>& normalHints);
    void checkRestored(xcb_window_t window);
    void checkRestoredExtents(xcb_window_t window);
    void placeRestored(xcb_window_t window);
    // Sends the placement of a window that the window manager lets be placed.
    // `mayBeDragged`: a resize with the left button held over the window is carried.
    void send(xcb_window_t window, const X11WindowGeometry::Geometry& now,
              std::optional<DevicePoint> position,
              std::optional<std::pair<std::int32_t, std::int32_t>> size,
              const std::vector<std::uint32_t>& normalHints, bool mayBeDragged = true);
    bool supports(xcb_atom_t atom);
    // The window resized mid-drag, `position` its outer frame's corner asked for; the pointer
    // keeps its place in it for the rest of the drag.
    void carry(xcb_window_t window, const X11WindowGeometry::Geometry& now, DevicePoint pointer,
               DevicePoint position, std::pair<std::int32_t, std::int32_t> size,
               const std::vector<std::uint32_t>& normalHints);
    // The window manager has resized the carried window.
    bool carryAnswered();
    void endCarry();
    // Where the outer frame of a window asked to fill `section` goes: what of it the
    // window's size hints allow, centred, or kept whole on the monitor's work area when the
    // window cannot be made that small.
    DeviceRect fitToSection(const DeviceRect& section, const X11WindowGeometry::Geometry& now,
                            const std::vector<std::uint32_t>& normalHints,
                            std::optional<X11SizeHints::Size> given = std::nullopt) const;
    // The answer to a resize came (or its deadline passed): asks again when only the
    // position changed.
    void checkAnswer(xcb_window_t window, bool deadlinePassed);
    void startStage(xcb_window_t window, Placement::Stage stage);
    void deadlinePassed(xcb_window_t window, std::uint64_t id);
    void endPlacement(xcb_window_t window);
    // Notifications of the window's own configures and properties reach this connection.
    void watch(xcb_window_t window);
    std::vector<std::uint32_t> frameExtents(xcb_window_t window);
    // Maximized in either direction, or fullscreen: a state the window manager holds the
    // window's frame to.
    bool isMaximized(xcb_window_t window);
    bool isMaximized(const std::vector<std::uint32_t>& state) const;
    // Moves and/or resizes; `position` and `size` in device pixels of the outer frame.
    WindowErrorCode place(xcb_window_t window, std::optional<DevicePoint> position,
                          std::optional<std::pair<std::int32_t, std::int32_t>> size);

    XcbConnection& connection_;
    const X11WindowGeometry& geometry_;
    const X11Screens& screens_;
    const X11Pointer& pointer_;
    X11WindowObserver& observer_;
    struct CachedReading {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::uint64_t serial = 0;
        Reading reading;
    };
    // The last reading of a window the observer does not follow, for the rest of one
    // event's handling.
    std::optional<CachedReading> reading_;
    // Readings of observed clients, with their frame as it was when read.
    struct KeptReading {
        Reading reading;
        xcb_window_t frame = XCB_WINDOW_NONE;
        DeviceRect frameRect;  // border included
    };
    std::unordered_map<xcb_window_t, KeptReading> kept_;
    std::optional<std::vector<std::uint32_t>> supported_;
    std::unordered_map<xcb_window_t, Placement> placements_;
    struct Carry {
        xcb_window_t window = XCB_WINDOW_NONE;
        DevicePoint grab;                            // the pointer's place in the outer frame
        std::pair<std::int32_t, std::int32_t> size;  // of the outer frame
        std::vector<std::uint32_t> normalHints;
        X11WindowGeometry::Geometry before;  // as it was when the resize was asked
        DevicePoint last;                    // the corner last asked for
        // The window manager's move was ended: the window goes where the pointer does.
        bool live = false;
        bool answered = false;
    };
    std::optional<Carry> carry_;
    std::function<void(bool)> followPointer_;
    X11UnmapHold* unmapHold_ = nullptr;
    std::uint64_t nextPlacementId_ = 1;
    std::unique_ptr<QObject> context_;  // the deadlines' receiver
};

}  // namespace zelvaro
