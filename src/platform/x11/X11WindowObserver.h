#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/WindowEventSource.h"

class QObject;

namespace zelvaro {

class XcbConnection;
class X11Pointer;

// Window notifications for every managed client window (_NET_CLIENT_LIST, or the windows
// with WM_STATE where the window manager keeps that list empty): a move of its
// top-level frame, seen through SubstructureNotify on the root, is a move of the client;
// its destruction is reported with its title. Zelvaro's own windows (_NET_WM_PID), the
// window manager's own windows, override-redirect and unmapped windows (on another
// desktop, for instance) give no notifications.
//
// During a drag (a move with the left button held, as raw input tells) the connection is
// read at most once per `dragReadInterval` after each move: the hover test needs one answer
// per frame, and the moves that queued up meanwhile are handled as the last of them. Where
// the engine's hover margin is within the pointer's reach before that read, the next moves
// are read as they come, so that a new section is drawn without the wait. The release and
// the modifiers are read on another connection, which reads this one first.
class X11WindowObserver : public WindowEventSource {
  public:
    // About one frame at 120 Hz.
    static constexpr std::chrono::milliseconds dragReadInterval{8};

    X11WindowObserver(XcbConnection& connection, X11Pointer& pointer);
    ~X11WindowObserver() override;
    X11WindowObserver(const X11WindowObserver&) = delete;
    X11WindowObserver& operator=(const X11WindowObserver&) = delete;

    void startObserving(Handlers handlers) override;
    void setHoverMargin(double distance) override { hoverMargin_ = distance; }
    std::vector<std::string> applicationNames() const override;
    // The class of the client's WM_CLASS as read when it was first seen; empty for a client
    // not observed.
    std::string applicationNameOf(xcb_window_t client) const;
    // Reads what has arrived on the input connection. A move is read on this connection and
    // the press that began its drag on the other, and either socket may be read first: a
    // move seen with the button up is looked at again after the input has caught up.
    void setInputCatchUp(std::function<void()> catchUp) { inputCatchUp_ = std::move(catchUp); }

    // The client is observed and has not been destroyed (its DestroyNotify not yet read
    // counts as there).
    bool isObservedClient(xcb_window_t client) const { return clients_.contains(client); }
    // The window manager's frame of an observed client, where the notifications read so far
    // put it (root pixels).
    struct FramePlace {
        xcb_window_t frame = XCB_WINDOW_NONE;
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    std::optional<FramePlace> frameOf(xcb_window_t client) const;
    std::optional<xcb_window_t> clientOfFrame(xcb_window_t frame) const;

    // What identifies an application: its process id where the client states it, otherwise
    // the X client that owns the window.
    static std::uint64_t applicationKey(std::uint32_t pid, xcb_window_t window,
                                        std::uint32_t clientIdMask);
    // "XTerm (pid 4242)"; the class alone when the pid is unknown.
    static std::string describeApplication(const std::string& wmClass, std::uint32_t pid);
    // The class of a WM_CLASS value (instance and class, each ending in a zero byte), else its
    // instance; empty when it has neither.
    static std::string className(const std::string& wmClass);
    // A window of this _NET_WM_WINDOW_TYPE (none: not set) and WM_TRANSIENT_FOR is an
    // application's main kind of window, not a dialog, menu or the like.
    static bool isNormalWindow(const std::vector<std::uint32_t>& types, xcb_atom_t normal,
                               bool transient);

    // While held, the client's frame is followed but its moves are not reported; once the
    // hold ends, one move is reported if the frame moved meanwhile. A placement under way
    // holds its window: the window manager restoring a maximized window, and moving it in
    // several steps, makes one move, the placement's, as a snap expects.
    void holdMoves(xcb_window_t client, bool held);

    // Event handling, called by the connection's dispatch table; nothing happens before
    // observation starts.
    void configured(const xcb_configure_notify_event_t& event);
    void mapped(const xcb_map_notify_event_t& event);
    void unmapped(const xcb_unmap_notify_event_t& event);
    void reparented(const xcb_reparent_notify_event_t& event);
    void destroyed(const xcb_destroy_notify_event_t& event);
    void propertyChanged(const xcb_property_notify_event_t& event);

  private:
    struct Client {
        xcb_window_t frame = XCB_WINDOW_NONE;  // none while the window is withdrawn
        bool mapped = false;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;  // border included
        std::int32_t height = 0;
        std::int32_t border = 0;
        std::string title;
        std::string applicationName;
    };

    void mapChanged(xcb_window_t event, xcb_window_t window, bool mapped);
    // Tells the engine of a move, reading the input first where it may lag behind.
    void reportMove(xcb_window_t client);
    void endHold(xcb_window_t client);
    // How long reading waits after a handled move of the drag; none where the pointer, at
    // the speed of its last moves, may reach the hover margin before a read that waited.
    std::optional<std::chrono::milliseconds> dragHoldOff(xcb_window_t client);
    void syncClientList(bool announceLaunches);
    // The client windows (those with WM_STATE) in and below these windows.
    std::vector<xcb_window_t> clientsBelow(const std::vector<xcb_window_t>& tops);
    // Tracks the clients of a top-level window that is new, where clients are found by
    // WM_STATE.
    void discover(xcb_window_t topLevel);
    // Starts tracking these clients. Requests for all of them go out before any reply is
    // read, so that start-up with many windows costs a few round trips, not several each.
    void track(const std::vector<xcb_window_t>& clients, bool announceLaunches);
    // Finds the window manager's frame of each client and reads its state.
    void refreshFrames(const std::vector<xcb_window_t>& clients);
    std::string readTitle(xcb_window_t window);
    // _NET_WM_NAME, else WM_NAME.
    static std::string titleFrom(const xcb_get_property_reply_t* netWmName,
                                 const xcb_get_property_reply_t* wmName);
    void forgetFrame(xcb_window_t frame);
    // PekWM's list leaves out its newest client (it is empty while there is one).
    bool clientListLagsBehind();

    XcbConnection& connection_;
    X11Pointer& pointer_;
    Handlers handlers_;
    std::function<void()> inputCatchUp_;
    // Told by the engine during the handling of the move at hand.
    std::optional<double> hoverMargin_;
    struct DragSample {
        xcb_window_t client = XCB_WINDOW_NONE;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<DragSample> lastDragMove_;
    bool observing_ = false;
    std::map<xcb_window_t, Client> clients_;
    std::map<xcb_window_t, xcb_window_t> frameToClient_;
    std::set<std::uint64_t> knownApplications_;
    struct Held {
        std::int32_t x = 0;  // the frame's place when the hold began
        std::int32_t y = 0;
        bool released = false;  // ended; its move not yet reported
    };
    std::map<xcb_window_t, Held> held_;
    // The window manager's _NET_CLIENT_LIST cannot be trusted (PekWM): the clients are
    // found through WM_STATE.
    bool findByWmState_ = false;
    std::uint32_t ownPid_;
    std::unique_ptr<QObject> context_;  // receives the reports of ended holds
};

}  // namespace zelvaro
