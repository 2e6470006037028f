#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/qt/NativeWindowLayer.h"

struct xcb_connection_t;

namespace zelvaro {

class X11CompanionWindow;
class X11UnmapHold;
class X11WindowBackground;

// The native window layer of Qt on X11: the requests Qt does not make for Zelvaro's own
// windows, sent on Qt's own connection so that they are ordered with Qt's requests. Every
// request does nothing (or answers false) once that connection is gone.
class X11NativeWindowLayer final : public NativeWindowLayer {
  public:
    // The layer for Qt's connection; null when Qt does not run on X11 (such as offscreen).
    // Its unmaps go through `unmapHold` where there is one.
    static std::unique_ptr<NativeWindowLayer> ofQt(
        std::shared_ptr<X11UnmapHold> unmapHold = nullptr);
    explicit X11NativeWindowLayer(std::shared_ptr<X11UnmapHold> unmapHold);
    ~X11NativeWindowLayer() override;
    X11NativeWindowLayer(const X11NativeWindowLayer&) = delete;
    X11NativeWindowLayer& operator=(const X11NativeWindowLayer&) = delete;

    bool compositorRunning() const override;
    void clearInputShape(QWidget& window) override;
    void setInputRegion(QWidget& window, const QRegion& region) override;
    bool setShape(QWidget& window, const QPainterPath& outline) override;
    // Its companion, when it has one, goes with the window, mapped directly above it.
    bool map(QWidget& window) override;
    bool unmap(QWidget& window) override;
    void repaintBackground(QWidget& window) override;
    // Through the _KDE_NET_WM_BLUR_BEHIND_REGION property that KWin and picom read.
    void setBlurBehind(QWidget& window, const QRect& region) override;
    std::unique_ptr<Pictures> pictures(QWidget& window, const Look& look) override;

    // What X11WindowPictures builds on.
    // Qt's own connection to the X server; null when not on X11.
    static xcb_connection_t* connection();
    // Whether the window is on screen as far as Qt and this layer know: shown by Qt and not
    // unmapped by unmap since. Qt's hide ends an unmap's mark (forgetUnmap).
    static bool isMapped(const QWidget& window);
    static void forgetUnmap(QWidget& window);
    // A window (an XID) that map and unmap show and hide with `window`; 0 for none. Held by
    // the widget, so that whoever maps it needs not know what made it.
    static void setCompanion(QWidget& window, std::uint32_t companion);
    static std::uint32_t companion(const QWidget& window);
    // A companion window for the window (its native window is made if need be), not yet
    // set as its companion; null when not on X11.
    static std::unique_ptr<X11CompanionWindow> makeCompanion(QWidget& window);
    // Where the window's native window lies on the root: its logical position times the
    // device pixel ratio, as Qt places it.
    static QPoint nativePosition(const QWidget& window);
    // Server-side pictures for the window's background (its native window is made if need
    // be); null when not on X11.
    static std::unique_ptr<X11WindowBackground> makeBackground(QWidget& window);
    // Sends `image` (any format; converted to 32-bit premultiplied words) into `slot`.
    static void upload(X11WindowBackground& background, int slot, const QImage& image);

  private:
    std::shared_ptr<X11UnmapHold> unmapHold_;
};

}  // namespace zelvaro
