/*
 * Places Zelvaro's Qt windows through the shell and turns the shell's pointer and modifier state
 * into Qt's terms. Each widget gets a serial that names it in placement requests. areaUnderPointer
 * uses a pointer read at once, while readPointer answers through a callback.
 */
#include "platform/gnome/GnomeNativeWindowLayer.h"

#include <QPointer>
#include <QVariant>

#include "platform/gnome/GnomeShellLink.h"
#include "platform/qt/QtCoordinates.h"

namespace zelvaro {

namespace {

constexpr const char* serialProperty = "zelvaroShellSerial";

}  // namespace

std::uint32_t GnomeNativeWindowLayer::serialOf(QWidget& window) {
    const QVariant known = window.property(serialProperty);
    // A window keeps its first serial, so its title is extended once: given serial 3, "Layout"
    // becomes "Layout #3", and later calls return 3.
    if (known.isValid()) return known.toUInt();
    const std::uint32_t serial = ++lastSerial_;
    window.setProperty(serialProperty, serial);
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" #") + QString::number(serial));
    return serial;
}

void GnomeNativeWindowLayer::placeWindow(QWidget& window, const QRect& rect, int level) {
    const std::uint32_t serial = serialOf(window);
    // Through Zelvaro's frames, so that Qt's coordinates and the shell's meet whichever
    // monitor each takes for the primary.
    link_.placeOwnWindow(serial, link_.state().fromFrame(QtCoordinates::fromQt(rect)), level);
}

namespace {

// Converts a point as an empty frame, so that it goes through the same mapping as window frames.
QPoint toQt(const Point& at) { return QtCoordinates::toQt(Frame{at.x, at.y, 0, 0}).topLeft(); }

}  // namespace

std::optional<QRect> GnomeNativeWindowLayer::areaUnderPointer() {
    if (!link_.isConnected() || !link_.readPointer()) return std::nullopt;
    const GnomeShellState& state = link_.state();
    const Point at = state.mouseLocation();
    for (const Screen& screen : state.screens()) {
        // Tested against the full frame, so a pointer over a panel still finds its monitor, though
        // the area returned leaves the panel out.
        if (screen.frame.contains(at)) return QtCoordinates::toQt(screen.visibleFrame);
    }
    return std::nullopt;
}

void GnomeNativeWindowLayer::readPointer(PointerRead done) {
    link_.readPointerSoon(
        [this, alive = std::weak_ptr<int>(alive_), done = std::move(done)](bool read) {
            // Must come before any member is used: once alive_ is gone the layer may be too, and
            // done is then not called.
            if (alive.expired()) return;
            if (!read) {
                done(std::nullopt, Qt::NoModifier);
                return;
            }
            const GnomeShellState& state = link_.state();
            const QPoint global = toQt(state.mouseLocation());
            // Each flag is mapped by itself, so Control with Super (0x5) gives ControlModifier and
            // MetaModifier together.
            Qt::KeyboardModifiers modifiers;
            const ModifierFlags flags = state.modifierFlags();
            if ((flags & modifierShift) != 0) modifiers |= Qt::ShiftModifier;
            if ((flags & modifierControl) != 0) modifiers |= Qt::ControlModifier;
            if ((flags & modifierAlt) != 0) modifiers |= Qt::AltModifier;
            if ((flags & modifierSuper) != 0) modifiers |= Qt::MetaModifier;
            done(global, modifiers);
        });
}

}  // namespace zelvaro
