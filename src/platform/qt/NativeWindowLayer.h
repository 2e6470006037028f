#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zelvaro {

// What Zelvaro's own windows ask of the native window system beneath Qt: the requests Qt
// does not make for them, and a way to show a window's look as pictures the display server
// keeps. QtWindowing is given one by the desktop backend; without one (another platform, or
// a desktop that draws the overlay itself) Qt does all of it and these tricks are not used.
class NativeWindowLayer {
  public:
    // A window's look, as a window drawn from pictures asks for it. The look may hold a
    // badge: a small part that can be shown by a window of its own above the window, so
    // that the window itself keeps a simple shape.
    class Look {
      public:
        virtual ~Look() = default;
        // The whole window as it shows at its current size and state, in device pixels.
        virtual QImage picture() const = 0;
        // Besides the size, what tells one picture from another that is kept: pictures of
        // another key are made anew.
        virtual int pictureKey() const = 0;
        // Which of the two states of the look shows now (0 or 1); each has its picture.
        virtual int pictureSlot() const = 0;
        // The shape of the look with its badge, without it, and of the badge alone; and the
        // badge's rectangle; all in logical pixels of the window.
        virtual QRegion shape() const = 0;
        virtual QRegion shapeWithoutBadge() const = 0;
        virtual QRegion badgeShape() const = 0;
        virtual QRect badgeRect() const = 0;
    };

    // Shows a top-level window's Look from pictures kept by the display server, with nothing
    // painted by Qt. The window forwards its changes to it as they happen.
    class Pictures {
      public:
        virtual ~Pictures() = default;
        // The window is shaped: decides whether the badge gets a window of its own and
        // gives the shape the window itself takes.
        virtual QRegion reshape() = 0;
        // The window is no longer shaped.
        virtual void unshape() = 0;
        // Shows the look as it is now, making the pictures it lacks; false when the server
        // cannot hold them, and Qt must paint the window instead.
        virtual bool present() = 0;
        // The window moved or changed size or key while not shown.
        virtual void follow() = 0;
        // The window was shown or hidden by Qt, or raised.
        virtual void shown() = 0;
        virtual void hidden() = 0;
        virtual void raised() = 0;
        // The badge's own window while there is one; 0 otherwise.
        virtual WId badgeWindow() const = 0;
    };

    virtual ~NativeWindowLayer() = default;

    // A compositing manager runs: translucent windows blend with what is below.
    virtual bool compositorRunning() const = 0;
    // Clicks pass through the window to whatever lies beneath it.
    virtual void clearInputShape(QWidget& window) = 0;
    // Clicks reach the window only within `region` (logical pixels of the window) and pass
    // through elsewhere; an empty region gives the whole window its clicks back. Where the
    // compositor keeps Zelvaro's windows off its panels (GNOME's work area) there is nothing
    // to do.
    virtual void setInputRegion(QWidget& /*window*/, const QRegion& /*region*/) {}
    // Shapes the shown window to `outline` (logical pixels), cut at the device's pixels, so
    // that its curves keep their steps small at any scale (Qt's mask cuts at logical pixels);
    // false where it cannot, and Qt's mask must do.
    virtual bool setShape(QWidget& /*window*/, const QPainterPath& /*outline*/) { return false; }
    // The region of device pixels inside `outline` at `ratio` device pixels a logical one.
    static QRegion deviceRegion(const QPainterPath& outline, qreal ratio) {
        QTransform scale;
        scale.scale(ratio, ratio);
        return QRegion(scale.map(outline).toFillPolygon().toPolygon());
    }
    // Maps or unmaps the window's native window behind Qt's back: Qt's own show waits for
    // round trips per window. A badge window goes with it. False when nothing was done.
    virtual bool map(QWidget& window) = 0;
    virtual bool unmap(QWidget& window) = 0;
    // The server paints the window's background over it again (nothing for a window whose
    // background is none, as Qt makes them).
    virtual void repaintBackground(QWidget& window) = 0;
    // Asks the compositor to blur what lies behind `region` of the window (logical pixels);
    // compositors that do not offer it show the translucent window unblurred.
    virtual void setBlurBehind(QWidget& window, const QRect& region) = 0;
    // Pictures for the top-level `window` showing `look` (both outlive them); its native
    // window is made only when first shown. Null where the server keeps no pictures.
    virtual std::unique_ptr<Pictures> pictures(QWidget& window, const Look& look) = 0;

    // Where Qt cannot place its top-level windows (on Wayland) the layer places them: true
    // here, and then placeWindow is called with the window's geometry in Qt's coordinates
    // before each show and after each move, resize or change of level while shown.
    virtual bool placesWindows() const { return false; }
    virtual void placeWindow(QWidget& /*window*/, const QRect& /*rect*/, int /*level*/) {}
    // Where the layer places windows, the work area of the screen under the pointer, in the
    // coordinates it is given rectangles in, for a window centred there; none when unknown.
    virtual std::optional<QRect> areaUnderPointer() { return std::nullopt; }
    // Where Qt's events do not tell where the pointer is on the screen (on Wayland they
    // hold only a window's own coordinates) the layer reads it: true here, and readPointer
    // calls `done` once, later, on the main thread, with the pointer in Qt's coordinates
    // (none when it could not be read) and the modifiers held.
    using PointerRead =
        std::function<void(std::optional<QPoint> global, Qt::KeyboardModifiers modifiers)>;
    virtual bool readsPointer() const { return false; }
    virtual void readPointer(PointerRead done) {
        // A layer that does not read the pointer knows nothing of it.
        PointerRead(std::move(done))(std::nullopt, Qt::NoModifier);
    }
};

}  // namespace zelvaro
