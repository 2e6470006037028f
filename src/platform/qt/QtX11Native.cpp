/*
 * Looks up Qt's xcb connection afresh at each call and hands it, with a widget's native window id,
 * to X11OwnWindows; without an X11 application the shape calls send nothing.
 */
#include "platform/qt/QtX11Native.h"

#include <QGuiApplication>
#include <cstdint>

#include "platform/x11/X11OwnWindows.h"

namespace zelvaro {

xcb_connection_t* QtX11Native::connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool QtX11Native::compositorRunning() { return X11OwnWindows::compositorRunning(connection()); }

void QtX11Native::clearInputShape(QWidget& window) {
    if (xcb_connection_t* c = connection()) {
        // winId() makes the native window if the widget has none yet.
        X11OwnWindows::clearInputShape(c, static_cast<std::uint32_t>(window.winId()));
    }
}

void QtX11Native::clearBoundingShape(QWidget& window) {
    if (xcb_connection_t* c = connection()) {
        X11OwnWindows::clearBoundingShape(c, static_cast<std::uint32_t>(window.winId()));
    }
}

}  // namespace zelvaro
