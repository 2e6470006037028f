#pragma once

#include <QSize>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

class X11CompanionWindow;
class X11EdgeWindows;
class X11WindowBackground;

// A top-level Qt window whose look is a picture that the X server paints as the window's
// background, from the map on, with nothing drawn by Qt. Pictures are made once per size,
// key and slot and kept on the server. Where the window is shaped and its badge would add
// many rectangles to the shape, the window is shaped without it and the badge is a small
// window of its own above it (an X11CompanionWindow): the badge's hundreds of bands made
// each paint of the window cost their square. A window shaped to its border ring alone shows
// its top and bottom edges in child windows (X11EdgeWindows) and tiles a small picture down
// its sides, so that the server keeps pictures of what shows, not of the whole window.
class X11WindowPictures final : public NativeWindowLayer::Pictures {
  public:
    X11WindowPictures(QWidget& window, const NativeWindowLayer::Look& look);
    ~X11WindowPictures() override;
    X11WindowPictures(const X11WindowPictures&) = delete;
    X11WindowPictures& operator=(const X11WindowPictures&) = delete;

    QRegion reshape() override;
    void unshape() override;
    bool present() override;
    void follow() override { placeBadge(); }
    void shown() override;
    void hidden() override;
    void raised() override;
    WId badgeWindow() const override;

  private:
    // badgeRect in the window's device pixels, and the part of it inside the window.
    QRect badgeCircle() const;
    QRect badgeDeviceRect() const;
    // Puts the badge window over the badge, shaped to it.
    void placeBadge();
    // Drops the badge window and the edge windows that came with it.
    void dropBadge();
    // The window's own background picture: a tile where the edge windows show the rest.
    QImage ownPicture(const QImage& picture) const;
    // The window's shape without the badge, in its device pixels.
    QRegion deviceShape() const;
    // Makes the pictures of the current size and key the shown ones: those kept from
    // before, else new empty ones; the ones shown until now are kept.
    void switchPictures(QSize pixels);

    QWidget& window_;
    const NativeWindowLayer::Look& look_;
    std::unique_ptr<X11WindowBackground> background_;
    std::unique_ptr<X11CompanionWindow> badge_;
    // While the badge is apart: the window shows nothing else but its border ring.
    std::unique_ptr<X11EdgeWindows> edges_;
    bool badgeFailed_ = false;
    // Whether the badge is shown in the badge window rather than in the window's own.
    bool badgeApart_ = false;
    // What the pictures in background_ show.
    QSize backgroundSize_;
    int backgroundKey_ = 0;
    // Pictures of other sizes (and keys), the oldest first: a layout shown on monitors of
    // different sizes goes back and forth between a few, and each is made ahead of its first
    // show. Made for the current native window and badge window only.
    struct KeptPictures {
        QSize pixels;
        int key = 0;
        std::unique_ptr<X11WindowBackground> section;
        std::unique_ptr<X11WindowBackground> badge;       // null: none kept
        std::unique_ptr<X11WindowBackground> topEdge;     // null: none kept
        std::unique_ptr<X11WindowBackground> bottomEdge;  // null: none kept
    };
    std::vector<KeptPictures> keptPictures_;
    static constexpr std::size_t keptPictureSizes = 4;
};

}  // namespace zelvaro
