/*
 * Opens the X connection, interns the atoms and settles the extension versions, then feeds X
 * events into Qt's event loop. Events reach one queue, pending_, by two ways: the socket notifier
 * or hold-off timer reads the socket, and the aboutToBlock slot takes what xcb had already queued.
 * Both ways end in dispatchPending(), which hands events to the handler one at a time and is not
 * re-entered. The serials advance around each handling, so that others can tell one event's
 * handling from the next. A broken connection is noticed by checkConnection(), which reports it
 * once.
 */
#include "platform/x11/XcbConnection.h"

#include <xcb/randr.h>
#include <xcb/xinput.h>
// xkb.h names a struct member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Console.h"

namespace zelvaro {

XcbConnection::XcbConnection(const char* displayName) {
    int screenNumber = 0;
    // xcb_connect() reports failure through a connection object in an error state, not through
    // null, so the error has to be asked for, and the destructor still has to release the object.
    connection_ = xcb_connect(displayName, &screenNumber);
    screenNumber_ = screenNumber;
    if (!connection_ || xcb_connection_has_error(connection_)) return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Walks to the default screen the display name chose: number 1 of two screens takes one step,
    // leaving rem at 1 and data at the second screen. A number past the list runs rem down to 0,
    // and the constructor gives up before connected_ is set.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return;
    root_ = it.data->root;
    rootWidth_ = it.data->width_in_pixels;
    rootHeight_ = it.data->height_in_pixels;
    resourceIdMask_ = setup->resource_id_mask;
    connected_ = true;
    connectionLost_ = [] {
        Console::printLine("Lost the connection to the X server");
        // Ends the process at once, without static destructors or atexit handlers. This is the
        // default until setConnectionLostHandler() replaces it.
        std::_Exit(1);
    };

    internAtoms();
    connectExtensions();

    // Receiver of the connections below: destroying it cuts them, so no lambda holding `this` runs
    // afterwards.
    context_ = std::make_unique<QObject>();
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(),
                     [this] { processEvents(); });
    holdOffTimer_ = std::make_unique<QTimer>();
    holdOffTimer_->setSingleShot(true);
    // Qt's default coarse timers may be off by some percent of the interval; the hold-off is asked
    // for in milliseconds.
    holdOffTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(holdOffTimer_.get(), &QTimer::timeout, context_.get(), [this] { readNow(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        // Only what is queued already: the socket itself is the notifier's, and reading it
        // here too would cost a second read per loop iteration.
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_.get(), [this] {
                // Waiting for a reply can pull events off the socket into xcb's own queue. The
                // socket is then no longer readable and the notifier stays quiet, so without this
                // slot those events would lie there until the server sent something else.
                if (!connected_ || holdingOff_ || dispatching_) return;
                xcb_flush(connection_);
                while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_)) {
                    pending_.emplace_back(queued);
                }
                if (!pending_.empty()) dispatchPending();
                checkConnection();
            });
    }
    // Learn of root size changes (and monitor changes, which arrive the same way).
    selectRootEvents(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

// The notifier watches a descriptor that xcb_disconnect() closes, so the Qt objects have to go
// first.
XcbConnection::~XcbConnection() {
    holdOffTimer_.reset();
    notifier_.reset();
    context_.reset();
    if (connection_) xcb_disconnect(connection_);
}

// connected_ records that the setup went through; a later loss shows in xcb's error state, hence
// both tests.
bool XcbConnection::isConnected() const {
    return connected_ && !xcb_connection_has_error(connection_);
}

// Sends all the requests before reading the first answer, so the 23 atoms cost about one round
// trip of waiting instead of 23. The 0 passed to xcb_intern_atom() has the server create a missing
// name, so a valid atom does not mean that a window manager uses it. An atom whose reply fails
// keeps its earlier value.
void XcbConnection::internAtoms() {
    struct Entry {
        const char* name;
        xcb_atom_t X11Atoms::*field;
    };
    static constexpr std::array entries{
        Entry{"WM_STATE", &X11Atoms::wmState},
        Entry{"UTF8_STRING", &X11Atoms::utf8String},
        Entry{"_NET_WM_NAME", &X11Atoms::netWmName},
        Entry{"_NET_WM_PID", &X11Atoms::netWmPid},
        Entry{"_NET_CLIENT_LIST", &X11Atoms::netClientList},
        Entry{"_NET_WORKAREA", &X11Atoms::netWorkarea},
        Entry{"_NET_ACTIVE_WINDOW", &X11Atoms::netActiveWindow},
        Entry{"_NET_WM_STRUT", &X11Atoms::netWmStrut},
        Entry{"_NET_WM_STRUT_PARTIAL", &X11Atoms::netWmStrutPartial},
        Entry{"_NET_FRAME_EXTENTS", &X11Atoms::netFrameExtents},
        Entry{"_GTK_FRAME_EXTENTS", &X11Atoms::gtkFrameExtents},
        Entry{"_NET_MOVERESIZE_WINDOW", &X11Atoms::netMoveresizeWindow},
        Entry{"_NET_WM_MOVERESIZE", &X11Atoms::netWmMoveresize},
        Entry{"_NET_WM_STATE", &X11Atoms::netWmState},
        Entry{"_NET_WM_WINDOW_TYPE", &X11Atoms::netWmWindowType},
        Entry{"_NET_WM_WINDOW_TYPE_NORMAL", &X11Atoms::netWmWindowTypeNormal},
        Entry{"_NET_WM_STATE_MAXIMIZED_VERT", &X11Atoms::netWmStateMaximizedVert},
        Entry{"_NET_WM_STATE_MAXIMIZED_HORZ", &X11Atoms::netWmStateMaximizedHorz},
        Entry{"_NET_WM_STATE_FULLSCREEN", &X11Atoms::netWmStateFullscreen},
        Entry{"_NET_CURRENT_DESKTOP", &X11Atoms::netCurrentDesktop},
        Entry{"_NET_SUPPORTING_WM_CHECK", &X11Atoms::netSupportingWmCheck},
        Entry{"_NET_SUPPORTED", &X11Atoms::netSupported},
        Entry{"EDID", &X11Atoms::edid},
    };
    std::array<xcb_intern_atom_cookie_t, entries.size()> cookies{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        cookies[i] = xcb_intern_atom(connection_, 0,
                                     static_cast<std::uint16_t>(std::strlen(entries[i].name)),
                                     entries[i].name);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (auto r = reply(xcb_intern_atom_reply, cookies[i])) atoms_.*(entries[i].field) = r->atom;
    }
}

void XcbConnection::connectExtensions() {
    // Requests are pipelined: ask for all versions first, then read the answers.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection_, &xcb_input_id);
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection_, &xcb_xkb_id);
    const bool haveRandr = randr && randr->present;
    const bool haveXinput = xinput && xinput->present;
    const bool haveXkb = xkb && xkb->present;
    xcb_randr_query_version_cookie_t randrCookie{};
    xcb_input_xi_query_version_cookie_t xinputCookie{};
    xcb_xkb_use_extension_cookie_t xkbCookie{};
    if (haveRandr) randrCookie = xcb_randr_query_version(connection_, 1, 5);
    // Announcing 2.2 matters: with 2.0 the server withholds raw events during another
    // client's grab, such as the window manager's while the user drags a window.
    if (haveXinput) xinputCookie = xcb_input_xi_query_version(connection_, 2, 2);
    if (haveXkb) xkbCookie = xcb_xkb_use_extension(connection_, 1, 0);
    if (haveRandr) {
        auto r = reply(xcb_randr_query_version_reply, randrCookie);
        // Accepts 1.5 and anything above: 1.4 fails, 2.0 passes on its major number alone. When
        // the test fails, randrFirstEvent_ keeps its initial value.
        if (r && (r->major_version > 1 || (r->major_version == 1 && r->minor_version >= 5))) {
            randrFirstEvent_ = randr->first_event;
        }
    }
    if (haveXinput) {
        auto r = reply(xcb_input_xi_query_version_reply, xinputCookie);
        if (r && (r->major_version > 2 || (r->major_version == 2 && r->minor_version >= 2))) {
            // XInput 2 events arrive as generic events marked with the extension's major opcode,
            // so that is kept here, where RandR and XKB need their first event number.
            xinputOpcode_ = xinput->major_opcode;
        }
    }
    if (haveXkb) {
        auto r = reply(xcb_xkb_use_extension_reply, xkbCookie);
        if (r && r->supported) xkbFirstEvent_ = xkb->first_event;
    }
}

// Setting the event mask replaces this client's earlier one on the root, so the bits are gathered
// in rootEventMask_ and sent whole. With 0x20000 selected, adding 0x400000 sends 0x420000; sending
// the new bit alone would end the structure notifications. Asking again for bits already selected
// sends nothing.
void XcbConnection::selectRootEvents(std::uint32_t mask) {
    if (!isConnected() || (rootEventMask_ | mask) == rootEventMask_) return;
    rootEventMask_ |= mask;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEventMask_);
    xcb_flush(connection_);
}

void XcbConnection::readSocket() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        pending_.emplace_back(event);
    }
}

// May be called from inside a handler: the events read are then appended to pending_,
// dispatchPending() returns at once, and the outer loop handles them in order.
void XcbConnection::processEvents() {
    if (!connected_ || holdingOff_) return;
    xcb_flush(connection_);
    readSocket();
    checkConnection();
    dispatchPending();
}

// A call during a hold-off does not extend it: 8 ms asked at time 0 and again at 5 still ends at
// 8. The notifier is turned off because a readable socket would otherwise keep waking the loop
// without being read.
void XcbConnection::holdOffReading(std::chrono::milliseconds interval) {
    if (!connected_ || holdingOff_ || lostReported_) return;
    holdingOff_ = true;
    if (notifier_) notifier_->setEnabled(false);
    holdOffTimer_->start(interval);
}

// Serves both as the timer's slot and as an early end to the hold-off. The flag has to be cleared
// before processEvents(), which does nothing while it is set. After a reported loss the notifier
// stays off.
void XcbConnection::readNow() {
    if (holdingOff_) {
        holdingOff_ = false;
        holdOffTimer_->stop();
        if (notifier_ && !lostReported_) notifier_->setEnabled(true);
    }
    processEvents();
}

void XcbConnection::dispatchPending() {
    if (dispatching_) return;
    dispatching_ = true;
    while (!pending_.empty()) {
        // Taken out of the queue before handling, since handlers may append to pending_ and
        // supersededConfigure() must compare the event only with later ones.
        XcbEvent event = std::move(pending_.front());
        pending_.pop_front();
        // The top bit marks events sent by another client with SendEvent. Masking it makes 150
        // count as 22, ConfigureNotify, like one from the server.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY && supersededConfigure(*event)) continue;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure =
                reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            // The root size is updated before the handler runs, so the handler already sees the
            // new one.
            if (configure->window == root_) {
                rootWidth_ = configure->width;
                rootHeight_ = configure->height;
            }
        }
        ++dispatchSerial_;
        // Raised before the handler and again after it: from 10, the handler runs at 11 and leaves
        // 12, so something kept under 11 is not taken for current once handling ends. An error
        // raises it once, and a superseded configure not at all.
        ++handlingSerial_;
        // Errors of unchecked requests (type 0) are expected for windows that went away.
        if (type != 0) {
            ++handlingDepth_;
            if (handler_) handler_(*event);
            --handlingDepth_;
            ++handlingSerial_;
        }
        // Handlers make requests; events that came with the replies are in xcb's queue.
        while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_)) {
            pending_.emplace_back(queued);
        }
    }
    dispatching_ = false;
    // Sends the requests the handlers left in xcb's buffer, which might otherwise wait for a later
    // flush.
    xcb_flush(connection_);
    checkConnection();
}

// True when the event can be dropped for a later one. With A's configure in hand and B, A queued,
// it is dropped; with a property change queued before the second A, it is kept.
bool XcbConnection::supersededConfigure(const xcb_generic_event_t& event) const {
    // Moves that queued up while Zelvaro was busy (a drag goes on meanwhile) are handled as
    // the last of them: the steps in between are past, and handling them back to back would
    // make the pointer seem to move at absurd speeds between samples taken microseconds apart.
    // A run of configures is looked through as a whole: during a drag the window manager
    // tells the client of each move of its frame, so configures of two windows alternate.
    const auto& a = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
    for (const XcbEvent& queued : pending_) {
        // Stopping at any other event keeps the order: what is handled between two configures
        // still finds the earlier one handled before it.
        if ((queued->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        const auto& b = reinterpret_cast<const xcb_configure_notify_event_t&>(*queued);
        // Both fields count, because one window's configure can be reported through its own
        // selection and through its parent's.
        if (a.event == b.event && a.window == b.window) return true;
    }
    return false;
}

void XcbConnection::flush() {
    if (connected_) xcb_flush(connection_);
}

void XcbConnection::setConnectionLostHandler(std::function<void()> handler) {
    connectionLost_ = std::move(handler);
}

void XcbConnection::checkConnection() {
    if (!connected_ || lostReported_ || !xcb_connection_has_error(connection_)) return;
    // Set before the handler is called, so a check made from within it does not report the loss
    // again.
    lostReported_ = true;
    // The socket stays readable at end of file; stop watching it so the loop cannot spin.
    if (notifier_) notifier_->setEnabled(false);
    if (connectionLost_) connectionLost_();
}

// Waits for the server, and needs the cookie of a checked request. A null error means success or a
// broken connection, so the connection is looked at then.
int XcbConnection::check(xcb_void_cookie_t cookie) {
    XcbError error(xcb_request_check(connection_, cookie));
    if (!error) checkConnection();
    return errorCodeOf(error);
}

// Only sends the request; the caller collects the reply. `length` counts 32-bit units, so 4 asks
// for at most 16 bytes, and a longer property is cut off there.
xcb_get_property_cookie_t XcbConnection::requestProperty(xcb_window_t window, xcb_atom_t property,
                                                         xcb_atom_t type, std::uint32_t length) {
    return xcb_get_property(connection_, 0, window, property, type, 0, length);
}

// A property that does not exist comes back with format 0 and so gives an empty list. The length
// is in bytes: 16 bytes make 4 values.
std::vector<std::uint32_t> XcbConnection::values32(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
    const int count =
        xcb_get_property_value_length(const_cast<xcb_get_property_reply_t*>(reply)) / 4;
    return std::vector<std::uint32_t>(data, data + count);
}

// Property bytes carry no guaranteed terminator, so the length comes from the reply; embedded zero
// bytes stay in the string and no encoding is converted.
std::string XcbConnection::text(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) return {};
    auto* mutableReply = const_cast<xcb_get_property_reply_t*>(reply);
    const auto* data = static_cast<const char*>(xcb_get_property_value(mutableReply));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(mutableReply)));
}

// Waits for the reply. An empty result may mean a lost connection, a failed request, or a missing
// or empty property; callers cannot tell which.
std::vector<std::uint32_t> XcbConnection::property32(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t type, std::uint32_t length) {
    if (!isConnected()) return {};
    auto r = reply(xcb_get_property_reply, requestProperty(window, property, type, length));
    return values32(r.reply.get());
}

std::string XcbConnection::atomName(xcb_atom_t atom) {
    if (!isConnected() || atom == XCB_ATOM_NONE) return {};
    auto r = reply(xcb_get_atom_name_reply, xcb_get_atom_name(connection_, atom));
    if (!r) return {};
    return std::string(xcb_get_atom_name_name(r.reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(r.reply.get())));
}

// `window` is the window the message is about, not where it goes: the event is sent to the root
// with the substructure masks, which is how it reaches the window manager. No answer is awaited,
// so returning does not mean that the request was carried out.
void XcbConnection::sendRootMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t d0,
                                    std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                                    std::uint32_t d4) {
    if (!isConnected()) return;
    // xcb copies a full 32-byte event whatever the type's size.
    std::array<char, 32> buffer{};
    auto* message = reinterpret_cast<xcb_client_message_event_t*>(buffer.data());
    message->response_type = XCB_CLIENT_MESSAGE;
    message->format = 32;
    message->window = window;
    message->type = type;
    message->data.data32[0] = d0;
    message->data.data32[1] = d1;
    message->data.data32[2] = d2;
    message->data.data32[3] = d3;
    message->data.data32[4] = d4;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   buffer.data());
    xcb_flush(connection_);
}

}  // namespace zelvaro
