#include "overlay/views/SectionView.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/QtX11Native.h"
#include "platform/x11/X11CompanionWindow.h"
#include "platform/x11/X11WindowBackground.h"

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
constexpr double cornerRadius = 7;
constexpr double textPadding = 50;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The X server clips each rectangle it fills against every rectangle of the window's clip
// list, so a window's paint costs about the square of its shape's rectangles; on Xvfb one
// more mapped window (the badge's) cost about as much as 30000 of those tests. A circle well
// inside the section adds hundreds of one-row bands to the shape and pays for a window of
// its own; one cut by the edges of a small section adds only a few and does not.
constexpr long badgeWindowCost = 30000;

bool badgePays(const QRegion& outline, const QRegion& border, const QRegion& badge) {
    auto cost = [](const QRegion& region) {
        const long rects = region.rectCount();
        return rects * rects;
    };
    return cost(outline) - cost(border) - cost(badge) > badgeWindowCost;
}
}  // namespace

SectionView::SectionView(int number, QWidget* parent) : QWidget(parent), number_(number) {
    // Qt paints nothing and keeps no image of the window: the server shows the picture.
    // Painting on expose took most of the time between the key and the overlay on screen.
    if (!parent && QtX11Native::connection()) {
        drawnByServer_ = true;
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

SectionView::~SectionView() {
    // The pixmaps and the badge window went with a connection that closed before this view.
    if (!QtX11Native::connection()) {
        if (background_) background_->abandon();
        if (badge_) badge_->abandon();
        for (auto& kept : keptPictures_) {
            if (kept.section) kept.section->abandon();
            if (kept.badge) kept.badge->abandon();
        }
    }
}

void SectionView::setNumber(int number) {
    number_ = number;
    reshape();
    if (drawnByServer_) {
        if (isVisible()) {
            updateBackground();
        } else {
            placeBadge();
        }
        return;
    }
    update();
}

void SectionView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (drawnByServer_) {
        if (isVisible()) updateBackground();
        return;
    }
    update();
}

QPaintEngine* SectionView::paintEngine() const {
    return drawnByServer_ ? nullptr : QWidget::paintEngine();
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

void SectionView::updateBackground() {
    const auto window = static_cast<std::uint32_t>(winId());
    if (!background_ || background_->window() != window) {
        background_ = QtX11Native::makeBackground(*this);
        backgroundSize_ = {};
        keptPictures_.clear();
        if (!background_ || !background_->usable()) {
            stopDrawingByServer();
            return;
        }
    }
    bool newBadge = false;
    if (badgeApart() && (!badge_ || badge_->owner() != window)) {
        dropBadge();
        badge_ = QtX11Native::makeCompanion(*this);
        if (badge_ && badge_->usable()) {
            QtX11Native::setCompanion(*this, badge_->window());
            // Both sets of pictures are made again, so that they show the same.
            backgroundSize_ = {};
            keptPictures_.clear();
            newBadge = true;
        } else {
            // The circle goes back into the window's own shape.
            dropBadge();
            badgeFailed_ = true;
            reshape();
        }
    }
    const QSize pixels = size() * devicePixelRatioF();
    if (pixels != backgroundSize_ || number_ != backgroundNumber_) switchPictures(pixels);
    placeBadge();
    const int slot = highlighted_ ? 1 : 0;
    const QRect badge = badgeDeviceRect();
    const bool badgeMissing = badge_ && !badge.isEmpty() && !badge_->background().holds(slot);
    if (!background_->holds(slot) || badgeMissing) {
        const QImage picture = contentImage();
        if (!background_->holds(slot)) QtX11Native::upload(*background_, slot, picture);
        if (badgeMissing) QtX11Native::upload(badge_->background(), slot, picture.copy(badge));
    }
    background_->show(slot);
    if (badge_) badge_->background().show(slot);
    // Made while the section is on screen (a new size or number, or shaped again).
    if (newBadge && QtX11Native::isMapped(*this)) badge_->map();
}

void SectionView::switchPictures(QSize pixels) {
    xcb_connection_t* connection = QtX11Native::connection();
    const auto window = static_cast<std::uint32_t>(winId());
    std::unique_ptr<X11WindowBackground> section;
    std::unique_ptr<X11WindowBackground> badge;
    const auto found = std::find_if(keptPictures_.begin(), keptPictures_.end(), [&](auto& kept) {
        return kept.pixels == pixels && kept.number == number_;
    });
    if (found != keptPictures_.end()) {
        section = std::move(found->section);
        badge = std::move(found->badge);
        keptPictures_.erase(found);
    } else {
        section = std::make_unique<X11WindowBackground>(connection, window, background_->depth());
    }
    if (badge_ && !badge) {
        badge = std::make_unique<X11WindowBackground>(connection, badge_->window(),
                                                      badge_->background().depth());
    }
    std::unique_ptr<X11WindowBackground> shownSection =
        std::exchange(background_, std::move(section));
    std::unique_ptr<X11WindowBackground> shownBadge;
    if (badge_) shownBadge = badge_->swapBackground(std::move(badge));
    if (!backgroundSize_.isEmpty()) {
        keptPictures_.push_back(
            {backgroundSize_, backgroundNumber_, std::move(shownSection), std::move(shownBadge)});
        if (keptPictures_.size() > keptPictureSizes) keptPictures_.erase(keptPictures_.begin());
    }
    backgroundSize_ = pixels;
    backgroundNumber_ = number_;
}

QRect SectionView::badgeCircle() const {
    const qreal ratio = devicePixelRatioF();
    const QRect badge = badgeRect();
    return QRect(
        QPoint(qRound(badge.left() * ratio), qRound(badge.top() * ratio)),
        QPoint(qRound((badge.right() + 1) * ratio) - 1, qRound((badge.bottom() + 1) * ratio) - 1));
}

QRect SectionView::badgeDeviceRect() const {
    return badgeCircle() & QRect(QPoint(), size() * devicePixelRatioF());
}

void SectionView::placeBadge() {
    if (!badge_) return;
    // The ellipse made at device pixels, smoother than the logical one scaled up.
    const QRect circle = badgeCircle();
    const QRect shown = badgeDeviceRect();
    std::vector<X11CompanionWindow::Box> boxes;
    if (!shown.isEmpty()) {
        const QRegion shape =
            (QRegion(circle, QRegion::Ellipse) & shown).translated(-shown.topLeft());
        for (const QRect& r : shape) boxes.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    const QPoint origin = QtX11Native::nativePosition(*this) + shown.topLeft();
    badge_->setGeometry(origin.x(), origin.y(), shown.width(), shown.height());
    badge_->setShape(boxes);
}

void SectionView::dropBadge() {
    if (!badge_) return;
    if (!QtX11Native::connection()) badge_->abandon();
    badge_.reset();
    // Their window is gone; a new badge window gets new ones.
    for (auto& kept : keptPictures_) {
        if (kept.badge && !QtX11Native::connection()) kept.badge->abandon();
        kept.badge.reset();
    }
    QtX11Native::setCompanion(*this, 0);
}

std::uint32_t SectionView::badgeWindow() const { return badge_ ? badge_->window() : 0; }

void SectionView::stopDrawingByServer() {
    dropBadge();
    drawnByServer_ = false;
    background_.reset();
    keptPictures_.clear();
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
    const QRegion outline = outlineRegion();
    const QRegion border = borderRegion();
    badgeApart_ = drawnByServer_ && !badgeFailed_ && badgePays(outline, border, badgeRegion());
    if (!badgeApart_) dropBadge();
    setMask(badgeApart_ ? border : outline);
}

void SectionView::setShaped(bool shaped) {
    shaped_ = shaped;
    if (!shaped_) {
        dropBadge();
        clearMask();
        return;
    }
    reshape();
    if (drawnByServer_ && isVisible()) updateBackground();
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
    painter.setPen(colour);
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
    painter.restore();
}

void SectionView::paintEvent(QPaintEvent*) {
    if (drawnByServer_) return;
    QPainter painter(this);
    paint(painter);
}

void SectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reshape();
    if (drawnByServer_ && isVisible()) {
        updateBackground();
    } else {
        placeBadge();
    }
}

void SectionView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeBadge();
}

void SectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sent before the window is mapped, so the server has the picture for the map itself;
    // the badge is mapped first, as QtX11Native::map does.
    if (drawnByServer_) updateBackground();
    if (badge_) badge_->map();
}

void SectionView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    QtX11Native::forgetUnmap(*this);
    if (badge_) badge_->unmap();
}

bool SectionView::event(QEvent* event) {
    // Qt raised the window (QWidget::raise): its badge goes back above it.
    if (event->type() == QEvent::ZOrderChange && badge_) badge_->stackAboveOwner();
    return QWidget::event(event);
}

}  // namespace zelvaro
