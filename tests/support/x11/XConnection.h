#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/XcbReply.h"

namespace zelvaro::x11test {

using zelvaro::XcbReply;

// A rectangle in X root pixels.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& rect);

// An event with the monotonic time at which it was taken off the connection.
struct TimedEvent {
    XcbReply<xcb_generic_event_t> event;
    std::int64_t ns = 0;
    std::uint8_t type() const { return event->response_type & 0x7f; }
};

// One xcb connection of a test or a scenario, with the queries and the input they use. Atoms
// and keycodes are looked up once. The scenarios keep two: one that only reads events, so
// that no reply wait ever pulls an event into the queue before its time is taken, and one for
// input and queries. Input goes through XTEST and is flushed, not synced, so that the time
// taken just before a call is the time the request left; sync() when the server must have
// seen it.
class XConnection {
  public:
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t& screen() const { return *screen_; }

    xcb_atom_t atom(const std::string& name);
    std::vector<std::uint32_t> property32(xcb_window_t window, const std::string& name,
                                          xcb_atom_t type);
    std::optional<std::string> windowName(xcb_window_t window);
    // The window manager's clients: _NET_CLIENT_LIST, or the windows with WM_STATE where the
    // manager keeps that list empty (PekWM).
    // Whether the window manager's _NET_CLIENT_LIST leaves out its newest client (PekWM).
    bool listLagsBehind();
    std::vector<xcb_window_t> clientList();
    // The window manager's top-level window that holds the client (the client itself when
    // it is not reparented), and its geometry in root coordinates including the border.
    xcb_window_t topLevelOf(xcb_window_t client);
    std::optional<Rect> rootGeometry(xcb_window_t window);
    // The client's interior in root coordinates, and that grown by its frame extents.
    std::optional<Rect> clientRect(xcb_window_t client);
    std::optional<Rect> outerFrame(xcb_window_t client);
    // left, right, top, bottom: _NET_FRAME_EXTENTS, or, where the window manager sets none,
    // measured from its frame window; zeros for a client in no frame.
    std::vector<std::uint32_t> frameExtents(xcb_window_t client);
    // RandR monitors, primary first.
    std::vector<Rect> monitorRects();
    // A round trip: every request sent before has been processed.
    void sync();

    // Events.
    void selectRootEvents(std::uint32_t mask);
    // The next event, waiting until the monotonic deadline at most.
    std::optional<TimedEvent> nextEvent(std::int64_t deadlineNs);

    // Input, through XTEST; flushed.
    void movePointer(std::int32_t x, std::int32_t y);
    void movePointerBy(std::int32_t dx, std::int32_t dy);
    void button(std::uint8_t button, bool press);
    void key(std::uint32_t keysym, bool press);
    // 0 when no key gives the keysym; key() throws then.
    xcb_keycode_t keycodeOf(std::uint32_t keysym);

    // A client message to the root, as pagers send them.
    void sendRootMessage(xcb_window_t window, const std::string& type,
                         const std::vector<std::uint32_t>& data);

  private:
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
    std::map<std::uint32_t, xcb_keycode_t> keycodes_;
};

}  // namespace zelvaro::x11test
