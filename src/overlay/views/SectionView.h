#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

// The content of a section's overlay window: a faint fill, the section's number on a circle
// and a border, all in the selection colour and clipped to a rounded rectangle. The view
// only says what it looks like; where the native window layer can show that look from
// pictures kept by the display server, the layer's Pictures put it on screen and Qt paints
// nothing.
class SectionView : public QWidget, private NativeWindowLayer::Look {
    Q_OBJECT
  public:
    // With a native window layer (null for none), a top-level view asks it for Pictures.
    explicit SectionView(int number, NativeWindowLayer* native = nullptr,
                         QWidget* parent = nullptr);
    ~SectionView() override;

    int number() const { return number_; }
    void setNumber(int number);

    // The desktop's selection colour, which all section views draw in.
    static QColor selectionColour();
    // The colour of the number over a window of `windowColour` (where nothing can show
    // through): the selection colour where it reads well there, else one moved towards white
    // or black until it does (a contrast of 2.2, what the usual blue has on a light window).
    static QColor numberColourOver(const QColor& windowColour);
    // The contrast ratio of two colours, 1 to 21.
    static double contrast(const QColor& a, const QColor& b);
    // The line that doubles the hovered section's border: white or black, whichever stands
    // out from the selection colour.
    static QColor ringColour();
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
    QRect badgeRect() const override;
    // The border ring and the circle, to shape the window to when nothing can be translucent.
    QRegion outlineRegion() const;
    // The border ring alone, and the circle (cut to the view's rounded rectangle).
    QRegion borderRegion() const;
    QRegion badgeRegion() const;
    // Shape the window to outlineRegion at every size; where the view is drawn from
    // pictures, those may show the circle in a window of its own (its badge window) and
    // shape this one to borderRegion.
    void setShaped(bool shaped);
    // The badge window while there is one; 0 otherwise.
    WId badgeWindow() const;

    // Brighter fill and border, the border doubled by a line of the ring colour 3 pixels in,
    // while the dragged window would land here; the number and its circle stay as they are.
    // Redraws only when it changes.
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Draws the view into `painter` at the size of the view.
    void paint(QPainter& painter) const;
    // The whole window as it shows: the view over a clear background where the window is
    // translucent, over the palette's window colour where it is not; device pixels.
    QImage contentImage() const;
    // Whether the view is shown from pictures (from the map on, with nothing drawn by Qt);
    // without a native layer that keeps them, or where the server cannot hold them, Qt
    // paints it.
    bool drawnByServer() const { return pictures_ != nullptr; }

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
    // The look, as the pictures ask for it.
    QImage picture() const override { return contentImage(); }
    int pictureKey() const override { return number_; }
    int pictureSlot() const override { return highlighted_ ? 1 : 0; }
    QRegion shape() const override { return outlineRegion(); }
    QRegion shapeWithoutBadge() const override { return borderRegion(); }
    QRegion badgeShape() const override { return badgeRegion(); }
    // Shows the current look from the pictures, or falls back to Qt's painting.
    void present();
    void stopDrawingByServer();
    // Shapes the window for its size and number.
    void reshape();

    int number_;
    bool shaped_ = false;
    bool highlighted_ = false;
    std::unique_ptr<NativeWindowLayer::Pictures> pictures_;
};

}  // namespace zelvaro
