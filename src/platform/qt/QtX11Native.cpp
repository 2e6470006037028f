#include "platform/qt/QtX11Native.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zelvaro {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void setEmptyShape(QWidget& window, xcb_shape_kind_t kind) {
    xcb_connection_t* c = QtX11Native::connection();
    if (!c) return;
    auto id = static_cast<xcb_window_t>(window.winId());
    // Unchecked, and flushed with Qt's own requests: the window is ours and alive, and a
    // round trip here per shown window made showing a layout several times slower.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0,
                         nullptr);
}

}  // namespace

xcb_connection_t* QtX11Native::connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool QtX11Native::compositorRunning() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE) return false;
    auto reply =
        own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

void QtX11Native::clearInputShape(QWidget& window) { setEmptyShape(window, XCB_SHAPE_SK_INPUT); }

void QtX11Native::clearBoundingShape(QWidget& window) {
    setEmptyShape(window, XCB_SHAPE_SK_BOUNDING);
}

}  // namespace zelvaro
