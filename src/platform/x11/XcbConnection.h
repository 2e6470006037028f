#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/x11/X11Atoms.h"
#include "platform/x11/XcbReply.h"

class QObject;
class QSocketNotifier;
class QTimer;

namespace zelvaro {

// Zelvaro's own connection to the X server, read through the Qt event loop. Events are
// read when the socket is readable; before the loop blocks, the events that xcb moved into
// its queue while it waited for a reply are handled too (the socket notifier does not fire
// for those). Reading can be held off for a while (holdOffReading): the socket is then not
// watched, so a stream of events wakes the process once per interval, not once per event.
// Every event goes to one handler, the connection's dispatch table (X11WindowEvents,
// X11InputEvents), which names the components that handle each type and their order. Events
// are handled one at a time; those that arrive while the handler runs (for instance in a
// nested event loop) wait until it returns.
class XcbConnection {
  public:
    using EventHandler = std::function<void(const xcb_generic_event_t& event)>;

    // Connects to `displayName` (null: $DISPLAY). A failed connection is not fatal: every
    // query then answers with nothing and isConnected() is false.
    explicit XcbConnection(const char* displayName = nullptr);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool isConnected() const;
    // Counts the events handed to the handlers; with isDispatching() it tells a handler's
    // queries apart from those of the next event.
    std::uint64_t dispatchSerial() const { return dispatchSerial_; }
    bool isDispatching() const { return dispatching_; }
    // The same over every connection of the process: while an event is being handled on
    // any of them and this serial stays, what was read for that handling is still current.
    static std::uint64_t handlingSerial() { return handlingSerial_; }
    static bool isHandlingEvent() { return handlingDepth_ > 0; }
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    // The number of the root's screen, as in the display name (":0.1" is screen 1).
    int screenNumber() const { return screenNumber_; }
    std::int32_t rootWidth() const { return rootWidth_; }
    std::int32_t rootHeight() const { return rootHeight_; }
    // The bits of an XID that the server assigns per client: equal for windows of one client.
    std::uint32_t clientIdMask() const { return ~resourceIdMask_; }
    const X11Atoms& atoms() const { return atoms_; }

    // Extensions: present when the server offers the version the backend needs.
    bool hasRandr15() const { return randrFirstEvent_ != 0; }
    std::uint8_t randrFirstEvent() const { return randrFirstEvent_; }
    bool hasXInput22() const { return xinputOpcode_ != 0; }
    std::uint8_t xinputOpcode() const { return xinputOpcode_; }
    bool hasXkb() const { return xkbFirstEvent_ != 0; }
    // Every XKB event has this response type; its XKB type is in the byte after it.
    std::uint8_t xkbFirstEvent() const { return xkbFirstEvent_; }

    // The dispatch table, set once its components exist; events read before are dropped.
    void setEventHandler(EventHandler handler) { handler_ = std::move(handler); }
    // Adds to the event mask this connection selects on the root window.
    void selectRootEvents(std::uint32_t mask);
    // Reads and dispatches every waiting event, unless reading is held off.
    void processEvents();
    // Stops reading for `interval` (no-op while already held off); the events that come
    // meanwhile are read and dispatched together when it ends.
    void holdOffReading(std::chrono::milliseconds interval);
    bool isHoldingOff() const { return holdingOff_; }
    // Ends any hold-off and reads and dispatches every waiting event now.
    void readNow();
    void flush();

    // Called once when the server goes away after a successful connection. By default it
    // prints "Lost the connection to the X server" and ends the process with status 1.
    void setConnectionLostHandler(std::function<void()> handler);

    // A reply or the error code of the request that produced none.
    template <class T>
    struct Reply {
        XcbReply<T> reply;
        int errorCode = 0;
        explicit operator bool() const { return reply != nullptr; }
        T* operator->() const { return reply.get(); }
    };

    // Collects the reply of `cookie` with `fetch` (one of xcb's *_reply functions).
    template <class T, class Cookie>
    Reply<T> reply(T* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        xcb_generic_error_t* rawError = nullptr;
        Reply<T> result{XcbReply<T>(fetch(connection_, cookie, &rawError)), 0};
        XcbError error(rawError);
        result.errorCode = errorCodeOf(error);
        if (!result.reply && !error) checkConnection();
        return result;
    }
    // Error code of a checked request; 0 on success.
    int check(xcb_void_cookie_t cookie);

    // Properties. Up to `length` 32-bit units; an unset property gives an empty reply.
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type, std::uint32_t length = 64);
    static std::vector<std::uint32_t> values32(const xcb_get_property_reply_t* reply);
    static std::string text(const xcb_get_property_reply_t* reply);
    std::vector<std::uint32_t> property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                          std::uint32_t length = 64);
    std::string atomName(xcb_atom_t atom);

    // Sends a 32-bit client message to the root, as the window manager expects EWMH requests.
    void sendRootMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                         std::uint32_t d1 = 0, std::uint32_t d2 = 0, std::uint32_t d3 = 0,
                         std::uint32_t d4 = 0);

  private:
    void connectExtensions();
    void internAtoms();
    void readSocket();
    void checkConnection();
    // Dispatches pending_ and whatever handlers pull into xcb's queue.
    void dispatchPending();

    xcb_connection_t* connection_ = nullptr;
    bool connected_ = false;
    bool lostReported_ = false;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int screenNumber_ = 0;
    std::int32_t rootWidth_ = 0;
    std::int32_t rootHeight_ = 0;
    std::uint32_t resourceIdMask_ = 0;
    X11Atoms atoms_;
    std::uint8_t randrFirstEvent_ = 0;
    std::uint8_t xinputOpcode_ = 0;
    std::uint8_t xkbFirstEvent_ = 0;
    std::uint32_t rootEventMask_ = 0;
    EventHandler handler_;
    std::deque<XcbEvent> pending_;
    bool dispatching_ = false;
    std::uint64_t dispatchSerial_ = 0;
    static inline std::uint64_t handlingSerial_ = 0;
    static inline int handlingDepth_ = 0;
    // A configure that a later one of the same window, in the run of configures queued after
    // it, makes stale.
    bool supersededConfigure(const xcb_generic_event_t& event) const;
    std::function<void()> connectionLost_;
    bool holdingOff_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> holdOffTimer_;
    std::unique_ptr<QObject> context_;
};

}  // namespace zelvaro
