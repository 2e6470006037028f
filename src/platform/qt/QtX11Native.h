#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace zelvaro {

class X11CompanionWindow;
class X11WindowBackground;

// The few X11 requests that Qt does not make for Zelvaro's own windows. Every function does
// nothing (or answers false) when Qt runs on another platform, such as offscreen.
class QtX11Native {
  public:
    // Qt's own connection to the X server; null when not on X11.
    static xcb_connection_t* connection();
    // A compositing manager owns _NET_WM_CM_S0: translucent windows blend with what is below.
    static bool compositorRunning();
    // Clicks pass through the window to whatever lies beneath it.
    static void clearInputShape(QWidget& window);
    // Maps or unmaps the window's native window behind Qt's back: Qt's own show waits for
    // two round trips per window. Its companion, when it has one, goes with it, mapped
    // directly above it. False when not on X11 (nothing was done).
    static bool map(QWidget& window);
    static bool unmap(QWidget& window);
    // Whether the window is on screen as far as Qt and these know: shown by Qt and not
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
    // The server paints the window's background over it again (nothing for a window whose
    // background is none, as Qt makes them).
    static void repaintBackground(QWidget& window);
    // Asks the compositor to blur what lies behind `region` of the window (logical pixels),
    // through the _KDE_NET_WM_BLUR_BEHIND_REGION property that KWin and picom read; other
    // compositors ignore it and show the translucent panel unblurred.
    static void setBlurBehind(QWidget& window, const QRect& region);
    // Server-side pictures for the window's background (its native window is made if need
    // be); null when not on X11.
    static std::unique_ptr<X11WindowBackground> makeBackground(QWidget& window);
    // Sends `image` (any format; converted to 32-bit premultiplied words) into `slot`.
    static void upload(X11WindowBackground& background, int slot, const QImage& image);
};

}  // namespace zelvaro
