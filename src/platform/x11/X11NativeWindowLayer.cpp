/*
 * Works on the native X windows behind Qt widgets, over Qt's own xcb connection, for what Qt is
 * bypassed on: shapes, mapping, blur and background pictures. Each operation fetches the
 * connection anew and does nothing, or returns false or null, when Qt isn't running on X11. State
 * that belongs to a window, its companion's id and whether it was unmapped here, is kept in
 * dynamic properties on the widget, so map(), unmap() and isMapped() agree on it. Widget geometry
 * is in logical pixels and is scaled by the device pixel ratio before it is sent.
 */
#include "platform/x11/X11NativeWindowLayer.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QtMath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/x11/X11CompanionWindow.h"
#include "platform/x11/X11OwnWindows.h"
#include "platform/x11/X11UnmapHold.h"
#include "platform/x11/X11WindowBackground.h"
#include "platform/x11/X11WindowPictures.h"
#include "platform/x11/XcbReply.h"

namespace zelvaro {

namespace {
// A dynamic property: widgets of every kind can have a companion.
constexpr const char* companionProperty = "zelvaroCompanionWindow";
// Set while the window is unmapped behind Qt's back.
constexpr const char* unmappedProperty = "zelvaroUnmapped";
}  // namespace

// Null before the application object exists and on any Qt platform other than X11. The connection
// belongs to Qt, so callers must not close it.
xcb_connection_t* X11NativeWindowLayer::connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::unique_ptr<NativeWindowLayer> X11NativeWindowLayer::ofQt(
    std::shared_ptr<X11UnmapHold> unmapHold) {
    if (!connection()) return nullptr;
    return std::make_unique<X11NativeWindowLayer>(std::move(unmapHold));
}

X11NativeWindowLayer::X11NativeWindowLayer(std::shared_ptr<X11UnmapHold> unmapHold)
    : unmapHold_(std::move(unmapHold)) {}

X11NativeWindowLayer::~X11NativeWindowLayer() = default;

bool X11NativeWindowLayer::compositorRunning() const {
    return X11OwnWindows::compositorRunning(connection());
}

void X11NativeWindowLayer::clearInputShape(QWidget& window) {
    if (xcb_connection_t* c = connection()) {
        // winId() creates the native window if the widget has none yet, so this can be called
        // before the first show.
        X11OwnWindows::clearInputShape(c, static_cast<std::uint32_t>(window.winId()));
    }
}

namespace {

// Copies the rectangles without scaling, so the region must already be in device pixels.
std::vector<X11OwnWindows::Box> boxesOf(const QRegion& region) {
    std::vector<X11OwnWindows::Box> boxes;
    for (const QRect& rect : region)
        boxes.push_back({rect.x(), rect.y(), rect.width(), rect.height()});
    return boxes;
}

}  // namespace

void X11NativeWindowLayer::setInputRegion(QWidget& window, const QRegion& region) {
    xcb_connection_t* c = connection();
    if (!c) return;
    std::vector<X11OwnWindows::Box> boxes;
    const qreal ratio = window.devicePixelRatioF();
    for (const QRect& rect : region) {
        // Rounded outwards, so that a pixel only partly covered still takes input. QRect's right()
        // is the last column inside, hence the + 1 before scaling and the - 1 after it. At a ratio
        // of 1.5, x = 1 with width 3 covers 1.5 to 6: the left edge becomes 1, the right edge 6 -
        // 1 = 5, and the width 5.
        const QRect device(
            QPoint(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio)),
            QPoint(qCeil((rect.right() + 1) * ratio) - 1, qCeil((rect.bottom() + 1) * ratio) - 1));
        boxes.push_back({device.x(), device.y(), device.width(), device.height()});
    }
    X11OwnWindows::setInputShape(c, static_cast<std::uint32_t>(window.winId()), boxes);
}

// Returns false when there is no X connection, so the caller knows that no shape was set.
bool X11NativeWindowLayer::setShape(QWidget& window, const QPainterPath& outline) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    X11OwnWindows::setBoundingShape(c, static_cast<std::uint32_t>(window.winId()),
                                    boxesOf(deviceRegion(outline, window.devicePixelRatioF())));
    return true;
}

bool X11NativeWindowLayer::map(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    // unmap() may have handed this window to the hold, so the hold is told before the map request
    // is made.
    if (unmapHold_) unmapHold_->cancel(static_cast<std::uint32_t>(window.winId()));
    X11OwnWindows::map(c, static_cast<std::uint32_t>(window.winId()), companion(window));
    forgetUnmap(window);
    return true;
}

bool X11NativeWindowLayer::unmap(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    if (unmapHold_) {
        unmapHold_->unmap(c, static_cast<std::uint32_t>(window.winId()), companion(window));
    } else {
        X11OwnWindows::unmap(c, static_cast<std::uint32_t>(window.winId()), companion(window));
    }
    // Qt doesn't learn of this unmap and still calls the widget visible; isMapped() needs the mark
    // to tell the difference.
    window.setProperty(unmappedProperty, true);
    return true;
}

bool X11NativeWindowLayer::isMapped(const QWidget& window) {
    return window.isVisible() && !window.property(unmappedProperty).toBool();
}

// Setting an invalid QVariant removes a dynamic property, and isMapped() reads a missing one as
// false.
void X11NativeWindowLayer::forgetUnmap(QWidget& window) {
    window.setProperty(unmappedProperty, QVariant());
}

// An id of 0 means no companion and removes the property; companion() then reads the missing
// property as 0 again.
void X11NativeWindowLayer::setCompanion(QWidget& window, std::uint32_t companion) {
    window.setProperty(companionProperty, companion ? QVariant::fromValue(companion) : QVariant());
}

std::uint32_t X11NativeWindowLayer::companion(const QWidget& window) {
    return window.property(companionProperty).value<std::uint32_t>();
}

std::unique_ptr<X11CompanionWindow> X11NativeWindowLayer::makeCompanion(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return nullptr;
    return std::make_unique<X11CompanionWindow>(c, static_cast<std::uint32_t>(window.winId()));
}

QPoint X11NativeWindowLayer::nativePosition(const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    const QPoint logical = window.geometry().topLeft();
    // At a ratio of 1.5 a logical x of 101 gives 151.5, which rounds to 152.
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio)};
}

void X11NativeWindowLayer::repaintBackground(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    // A width and height of 0 reach to the window's far edges, so this clears all of it to its
    // background. The first 0 asks for no expose events, so Qt isn't made to paint in answer.
    xcb_clear_area(c, 0, static_cast<std::uint32_t>(window.winId()), 0, 0, 0, 0);
    xcb_flush(c);
}

void X11NativeWindowLayer::setBlurBehind(QWidget& window, const QRect& region) {
    xcb_connection_t* c = connection();
    if (!c) return;
    static const char name[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";
    // Waits for the server's reply on each call. The 0 for only_if_exists makes the server create
    // the atom when no client has used the name yet.
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!atom) return;
    const qreal ratio = window.devicePixelRatioF();
    const std::uint32_t rect[4] = {static_cast<std::uint32_t>(qRound(region.x() * ratio)),
                                   static_cast<std::uint32_t>(qRound(region.y() * ratio)),
                                   static_cast<std::uint32_t>(qRound(region.width() * ratio)),
                                   static_cast<std::uint32_t>(qRound(region.height() * ratio))};
    // One rectangle as four 32-bit values, x, y, width and height in device pixels; replacing the
    // property drops the region set before.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<std::uint32_t>(window.winId()),
                        atom->atom, XCB_ATOM_CARDINAL, 32, 4, rect);
    xcb_flush(c);
}

std::unique_ptr<NativeWindowLayer::Pictures> X11NativeWindowLayer::pictures(QWidget& window,
                                                                            const Look& look) {
    // Only for widgets without a parent; a child widget gets null, as does a session without X11.
    if (!connection() || window.parentWidget()) return nullptr;
    return std::make_unique<X11WindowPictures>(window, look);
}

std::unique_ptr<X11WindowBackground> X11NativeWindowLayer::makeBackground(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return nullptr;
    return std::make_unique<X11WindowBackground>(c, static_cast<std::uint32_t>(window.winId()));
}

void X11NativeWindowLayer::upload(X11WindowBackground& background, int slot, const QImage& image) {
    // Brings other formats to 32-bit premultiplied pixels first; an image already in that format
    // is shared, not copied. `words` must outlive the upload call, which reads its pixels through
    // a raw pointer.
    const QImage words = image.format() == QImage::Format_ARGB32_Premultiplied
                             ? image
                             : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The row length in bytes is passed on its own, since it need not follow from the width.
    background.upload(slot, words.width(), words.height(), static_cast<int>(words.bytesPerLine()),
                      words.constBits());
}

}  // namespace zelvaro
