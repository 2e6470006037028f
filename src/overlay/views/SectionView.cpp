#include "overlay/views/SectionView.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace zelvaro {

namespace {
constexpr double fillOpacity = 0.1;
constexpr double highlightedFillOpacity = 0.3;
constexpr double circleFillOpacity = 0.25;
constexpr double circleStrokeOpacity = 0.5;
constexpr double circleStrokeWidth = 4;
constexpr double borderOpacity = 0.75;
constexpr double highlightedBorderOpacity = 1.0;
constexpr int borderWidth = 5;
// The hovered section's second line, inside its border.
constexpr int ringInset = 3;
constexpr int ringWidth = 1;
constexpr double cornerRadius = 7;
constexpr double textPadding = 50;
// Between the number and what lies under it: about what the usual selection blue has on a
// light palette's window, which reads well at the number's size.
constexpr double minimumNumberContrast = 2.2;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

}  // namespace

SectionView::SectionView(int number, NativeWindowLayer* native, QWidget* parent)
    : QWidget(parent), number_(number) {
    setAccessibleName(tr("Section %1").arg(number_));
    // Qt paints nothing and keeps no image of the window: the server shows the picture.
    // Painting on expose took most of the time between the key and the overlay on screen.
    if (native) pictures_ = native->pictures(*this, *this);
    if (pictures_) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

// The pictures go first, while the view they show is whole.
SectionView::~SectionView() { pictures_.reset(); }

void SectionView::setNumber(int number) {
    number_ = number;
    setAccessibleName(tr("Section %1").arg(number_));
    reshape();
    if (pictures_) {
        if (isVisible()) {
            present();
        } else {
            pictures_->follow();
        }
        return;
    }
    update();
}

void SectionView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (pictures_) {
        if (isVisible()) present();
        return;
    }
    update();
}

QPaintEngine* SectionView::paintEngine() const {
    return pictures_ ? nullptr : QWidget::paintEngine();
}

QImage SectionView::contentImage() const {
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        image.fill(Qt::transparent);
    } else {
        image.fill(palette().color(QPalette::Window));
    }
    QPainter painter(&image);
    paint(painter);
    return image;
}

void SectionView::present() {
    if (pictures_ && !pictures_->present()) stopDrawingByServer();
}

WId SectionView::badgeWindow() const { return pictures_ ? pictures_->badgeWindow() : 0; }

void SectionView::stopDrawingByServer() {
    pictures_.reset();
    reshape();
    setAttribute(Qt::WA_PaintOnScreen, false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (!testAttribute(Qt::WA_TranslucentBackground))
        setAttribute(Qt::WA_NoSystemBackground, false);
    update();
}

QColor SectionView::selectionColour() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

namespace {

double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

QColor mixed(const QColor& top, const QColor& below, double alpha) {
    return QColor::fromRgbF(static_cast<float>(alpha * top.redF() + (1 - alpha) * below.redF()),
                            static_cast<float>(alpha * top.greenF() + (1 - alpha) * below.greenF()),
                            static_cast<float>(alpha * top.blueF() + (1 - alpha) * below.blueF()));
}

}  // namespace

double SectionView::contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor SectionView::numberColourOver(const QColor& windowColour) {
    const QColor colour = selectionColour();
    // What lies under the number: the window, the fill and the circle's own fill.
    const QColor under = mixed(colour, mixed(colour, windowColour, fillOpacity), circleFillOpacity);
    // Towards white over a dark window, black over a light one, until it reads well.
    const QColor toward = luminance(under) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor number = colour;
    for (double share = 0.1; contrast(number, under) < minimumNumberContrast && share <= 1.0;
         share += 0.1) {
        number = mixed(toward, colour, share);
    }
    return number;
}

QColor SectionView::ringColour() {
    return selectionColour().lightness() < 140 ? QColor(Qt::white) : QColor(Qt::black);
}

QFont SectionView::numberFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(50);
    font.setWeight(QFont::Normal);
    return font;
}

void SectionView::loadNumberFont() {
    if (!qGuiApp) return;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(numberFont());
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("0123456789"));
}

QRectF SectionView::circleRect() const {
    QFontMetricsF metrics(numberFont());
    QString text = QString::number(number_);
    QSizeF box(metrics.horizontalAdvance(text) + 2 * textPadding,
               metrics.height() + 2 * textPadding);
    double diameter = std::min(box.width(), box.height());
    QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
}

QPainterPath SectionView::clipPath() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return path;
}

QRect SectionView::badgeRect() const {
    const int grow = static_cast<int>(circleStrokeWidth / 2);
    return circleRect().toAlignedRect().adjusted(-grow, -grow, grow, grow);
}

QRegion SectionView::borderRegion() const {
    QRegion outer(clipPath().toFillPolygon().toPolygon());
    QRegion inner(rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth));
    return outer - inner;
}

QRegion SectionView::badgeRegion() const {
    return QRegion(badgeRect(), QRegion::Ellipse) & QRegion(clipPath().toFillPolygon().toPolygon());
}

QRegion SectionView::outlineRegion() const { return borderRegion() + badgeRegion(); }

void SectionView::reshape() {
    if (!shaped_) return;
    setMask(pictures_ ? pictures_->reshape() : outlineRegion());
}

void SectionView::setShaped(bool shaped) {
    shaped_ = shaped;
    if (!shaped_) {
        if (pictures_) pictures_->unshape();
        clearMask();
        return;
    }
    reshape();
    if (isVisible()) present();
}

void SectionView::paint(QPainter& painter) const {
    const QColor colour = selectionColour();
    const QRectF bounds(rect());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(clipPath());

    painter.fillPath(clipPath(),
                     withAlpha(colour, highlighted_ ? highlightedFillOpacity : fillOpacity));

    const QRectF circle = circleRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(colour, circleFillOpacity));
    painter.drawEllipse(circle);

    painter.setFont(numberFont());
    // Over the desktop the number is in the selection colour; over the window's own colour
    // (no compositor) in one that reads well on it, as a dark palette's may not.
    painter.setPen(testAttribute(Qt::WA_TranslucentBackground)
                       ? colour
                       : numberColourOver(palette().color(QPalette::Window)));
    painter.drawText(bounds, Qt::AlignCenter, QString::number(number_));

    QPen circlePen(withAlpha(colour, circleStrokeOpacity), circleStrokeWidth);
    circlePen.setMiterLimit(10);
    painter.setPen(circlePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    // The border lies wholly inside the view; the clip rounds its corners.
    QPainterPath border = clipPath();
    QPainterPath inner;
    inner.addRect(bounds.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth));
    painter.fillPath(border.subtracted(inner),
                     withAlpha(colour, highlighted_ ? highlightedBorderOpacity : borderOpacity));
    if (highlighted_) {
        // Without a compositor the window is shaped to its border, so no brighter fill shows:
        // a line of another colour doubles the border of the hovered section.
        QPainterPath ring;
        ring.addRect(bounds.adjusted(ringInset, ringInset, -ringInset, -ringInset));
        QPainterPath ringInside;
        ringInside.addRect(bounds.adjusted(ringInset + ringWidth, ringInset + ringWidth,
                                           -ringInset - ringWidth, -ringInset - ringWidth));
        painter.fillPath(ring.subtracted(ringInside), ringColour());
    }
    painter.restore();
}

void SectionView::paintEvent(QPaintEvent*) {
    if (pictures_) return;
    QPainter painter(this);
    paint(painter);
}

void SectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reshape();
    if (!pictures_) return;
    if (isVisible()) {
        present();
    } else {
        pictures_->follow();
    }
}

void SectionView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (pictures_) pictures_->follow();
}

void SectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sent before the window is mapped, so the server has the picture for the map itself.
    present();
    if (pictures_) pictures_->shown();
}

void SectionView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (pictures_) pictures_->hidden();
}

bool SectionView::event(QEvent* event) {
    if (event->type() == QEvent::ZOrderChange && pictures_) pictures_->raised();
    return QWidget::event(event);
}

}  // namespace zelvaro
