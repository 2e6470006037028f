#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelvaro {

class X11CompanionWindow;
class X11WindowBackground;

// The content of a section's overlay window: a faint fill, the section's number on a circle
// and a border, all in the selection colour and clipped to a rounded rectangle.
class SectionView : public QWidget {
    Q_OBJECT
  public:
    explicit SectionView(int number, QWidget* parent = nullptr);
    ~SectionView() override;

    int number() const { return number_; }
    void setNumber(int number);

    // The desktop's selection colour, which all section views draw in.
    static QColor selectionColour();
    // The font of the number.
    static QFont numberFont();
    // Loads the number's font and draws its digits once, so that the first show of an overlay
    // finds them ready: loading fonts took a good part of it.
    static void loadNumberFont();

    // Where the circle behind the number lies in a view of this size: inscribed in the
    // number's text box padded by 50 on every side, centred.
    QRectF circleRect() const;
    // The circle with its outline's line, as the window shows it: the circle rectangle grown
    // by half the line and aligned to whole pixels.
    QRect badgeRect() const;
    // The border ring and the circle, to shape the window to when nothing can be translucent.
    QRegion outlineRegion() const;
    // The border ring alone, and the circle (cut to the view's rounded rectangle).
    QRegion borderRegion() const;
    QRegion badgeRegion() const;
    // Shape the window to outlineRegion at every size. Where the server draws the view and
    // the circle would add many rectangles to the shape, the window is shaped to
    // borderRegion and the circle is a small window of its own above it (its badge window):
    // the circle's hundreds of bands made each paint of the section window cost their square.
    void setShaped(bool shaped);
    // The badge window's XID while there is one; 0 otherwise.
    std::uint32_t badgeWindow() const;

    // Brighter fill and border while the dragged window would land here; the number and its
    // circle stay as they are. Redraws only when it changes.
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Draws the view into `painter` at the size of the view.
    void paint(QPainter& painter) const;
    // The whole window as it shows: the view over a clear background where the window is
    // translucent, over the palette's window colour where it is not; device pixels.
    QImage contentImage() const;
    // On X11 a top-level view is a picture that the server paints as the window's background
    // (from the map on, with nothing drawn by Qt); elsewhere, or where the server stores
    // pixels otherwise, Qt paints it.
    bool drawnByServer() const { return drawnByServer_; }

    QPaintEngine* paintEngine() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QPainterPath clipPath() const;
    // Gives the native window the picture of the current look, made once per size, number
    // and highlight and kept on the server; only while shown, since it is redone at each show.
    void updateBackground();
    void stopDrawingByServer();
    // Whether the circle is shown in the badge window rather than in the view's own.
    bool badgeApart() const { return shaped_ && badgeApart_; }
    // Shapes the window for its size and number, deciding where the circle goes.
    void reshape();
    // badgeRect in the window's device pixels, and the part of it inside the window.
    QRect badgeCircle() const;
    QRect badgeDeviceRect() const;
    // Puts the badge window over the circle, shaped to it.
    void placeBadge();
    void dropBadge();
    // Makes the pictures of the current size and number the shown ones: those kept from
    // before, else new empty ones; the ones shown until now are kept.
    void switchPictures(QSize pixels);

    int number_;
    bool shaped_ = false;
    bool highlighted_ = false;
    bool drawnByServer_ = false;
    std::unique_ptr<X11WindowBackground> background_;
    std::unique_ptr<X11CompanionWindow> badge_;
    bool badgeFailed_ = false;
    bool badgeApart_ = false;
    // What the pictures in background_ show.
    QSize backgroundSize_;
    int backgroundNumber_ = 0;
    // Pictures of other sizes (and numbers), the oldest first: a layout shown on monitors of
    // different sizes goes back and forth between a few, and each is made ahead of its first
    // show. Made for the current native window and badge window only.
    struct KeptPictures {
        QSize pixels;
        int number = 0;
        std::unique_ptr<X11WindowBackground> section;
        std::unique_ptr<X11WindowBackground> badge;  // null: none kept
    };
    std::vector<KeptPictures> keptPictures_;
    static constexpr std::size_t keptPictureSizes = 4;
};

}  // namespace zelvaro
