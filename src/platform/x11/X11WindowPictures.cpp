#include "platform/x11/X11WindowPictures.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QTransform>
#include <QtMath>

#include "platform/x11/X11BackgroundTile.h"
#include "platform/x11/X11CompanionWindow.h"
#include "platform/x11/X11EdgeWindows.h"
#include "platform/x11/X11NativeWindowLayer.h"
#include "platform/x11/X11WindowBackground.h"

namespace zelvaro {

namespace {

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

// Rows the edge windows take beyond where the border's corners end, in logical pixels: the
// antialiased curve and the lines drawn along the border stay in them.
constexpr qreal edgeMargin = 3;

}  // namespace

X11WindowPictures::X11WindowPictures(QWidget& window, const NativeWindowLayer::Look& look)
    : window_(window), look_(look) {}

X11WindowPictures::~X11WindowPictures() {
    // The pixmaps and the badge window went with a connection that closed before the window.
    if (!X11NativeWindowLayer::connection()) {
        if (background_) background_->abandon();
        if (badge_) badge_->abandon();
        if (edges_) edges_->abandon();
        for (auto& kept : keptPictures_) {
            for (auto* pictures : {&kept.section, &kept.badge, &kept.topEdge, &kept.bottomEdge})
                if (*pictures) (*pictures)->abandon();
        }
    }
    if (badge_) X11NativeWindowLayer::setCompanion(window_, 0);
}

bool X11WindowPictures::present() {
    const auto window = static_cast<std::uint32_t>(window_.winId());
    if (!background_ || background_->window() != window) {
        background_ = X11NativeWindowLayer::makeBackground(window_);
        backgroundSize_ = {};
        keptPictures_.clear();
        if (!background_ || !background_->usable()) return false;
    }
    bool newBadge = false;
    if (badgeApart_ && (!badge_ || badge_->owner() != window)) {
        dropBadge();
        badge_ = X11NativeWindowLayer::makeCompanion(window_);
        if (badge_ && badge_->usable()) {
            X11NativeWindowLayer::setCompanion(window_, badge_->window());
            edges_ = std::make_unique<X11EdgeWindows>(X11NativeWindowLayer::connection(), window,
                                                      background_->depth());
            if (!edges_->usable()) edges_.reset();
            // Both sets of pictures are made again, so that they show the same.
            backgroundSize_ = {};
            keptPictures_.clear();
            newBadge = true;
        } else {
            // The badge goes back into the window's own shape.
            dropBadge();
            badgeFailed_ = true;
            window_.setMask(reshape());
        }
    }
    const QSize pixels = window_.size() * window_.devicePixelRatioF();
    if (pixels != backgroundSize_ || look_.pictureKey() != backgroundKey_) switchPictures(pixels);
    placeBadge();
    const int slot = look_.pictureSlot();
    const QRect badge = badgeDeviceRect();
    const bool badgeMissing = badge_ && !badge.isEmpty() && !badge_->background().holds(slot);
    const bool edgesMissing = edges_ && edges_->rows() > 0 && !edges_->top().holds(slot);
    if (!background_->holds(slot) || badgeMissing || edgesMissing) {
        const QImage picture = look_.picture();
        if (!background_->holds(slot)) {
            X11NativeWindowLayer::upload(*background_, slot, ownPicture(picture));
        }
        if (badgeMissing) {
            X11NativeWindowLayer::upload(badge_->background(), slot, picture.copy(badge));
        }
        if (edgesMissing) {
            const int rows = edges_->rows();
            X11NativeWindowLayer::upload(edges_->top(), slot,
                                         picture.copy(0, 0, pixels.width(), rows));
            X11NativeWindowLayer::upload(
                edges_->bottom(), slot,
                picture.copy(0, pixels.height() - rows, pixels.width(), rows));
        }
    }
    background_->show(slot);
    if (edges_) edges_->show(slot);
    if (badge_) badge_->background().show(slot);
    // Made while the window is on screen (a new size or key, or shaped again).
    if (newBadge && X11NativeWindowLayer::isMapped(window_)) badge_->map();
    return true;
}

void X11WindowPictures::switchPictures(QSize pixels) {
    xcb_connection_t* connection = X11NativeWindowLayer::connection();
    const auto window = static_cast<std::uint32_t>(window_.winId());
    const int key = look_.pictureKey();
    std::unique_ptr<X11WindowBackground> section;
    std::unique_ptr<X11WindowBackground> badge;
    X11EdgeWindows::Pictures edges;
    const auto found = std::find_if(keptPictures_.begin(), keptPictures_.end(), [&](auto& kept) {
        return kept.pixels == pixels && kept.key == key;
    });
    if (found != keptPictures_.end()) {
        section = std::move(found->section);
        badge = std::move(found->badge);
        edges = {std::move(found->topEdge), std::move(found->bottomEdge)};
        keptPictures_.erase(found);
    } else {
        section = std::make_unique<X11WindowBackground>(connection, window, background_->depth());
    }
    if (badge_ && !badge) {
        badge = std::make_unique<X11WindowBackground>(connection, badge_->window(),
                                                      badge_->background().depth());
    }
    if (edges_ && !edges.top) edges = edges_->newPictures();
    std::unique_ptr<X11WindowBackground> shownSection =
        std::exchange(background_, std::move(section));
    std::unique_ptr<X11WindowBackground> shownBadge;
    if (badge_) shownBadge = badge_->swapBackground(std::move(badge));
    X11EdgeWindows::Pictures shownEdges;
    if (edges_) {
        shownEdges = edges_->swapPictures(std::move(edges));
        const qreal ratio = window_.devicePixelRatioF();
        edges_->place(pixels.width(), pixels.height(),
                      X11BackgroundTile::edgeRows(deviceShape(), pixels.width(), pixels.height(),
                                                  qCeil(edgeMargin * ratio)));
    }
    if (!backgroundSize_.isEmpty()) {
        keptPictures_.push_back({backgroundSize_, backgroundKey_, std::move(shownSection),
                                 std::move(shownBadge), std::move(shownEdges.top),
                                 std::move(shownEdges.bottom)});
        if (keptPictures_.size() > keptPictureSizes) keptPictures_.erase(keptPictures_.begin());
    }
    backgroundSize_ = pixels;
    backgroundKey_ = key;
}

QRect X11WindowPictures::badgeCircle() const {
    const qreal ratio = window_.devicePixelRatioF();
    const QRect badge = look_.badgeRect();
    return QRect(
        QPoint(qRound(badge.left() * ratio), qRound(badge.top() * ratio)),
        QPoint(qRound((badge.right() + 1) * ratio) - 1, qRound((badge.bottom() + 1) * ratio) - 1));
}

QRect X11WindowPictures::badgeDeviceRect() const {
    return badgeCircle() & QRect(QPoint(), window_.size() * window_.devicePixelRatioF());
}

void X11WindowPictures::placeBadge() {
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
    const QPoint origin = X11NativeWindowLayer::nativePosition(window_) + shown.topLeft();
    badge_->setGeometry(origin.x(), origin.y(), shown.width(), shown.height());
    badge_->setShape(boxes);
}

QRegion X11WindowPictures::deviceShape() const {
    const qreal ratio = window_.devicePixelRatioF();
    return QTransform::fromScale(ratio, ratio).map(look_.shapeWithoutBadge());
}

QImage X11WindowPictures::ownPicture(const QImage& picture) const {
    if (!edges_ || edges_->rows() == 0) return picture;
    const QImage words = picture.format() == QImage::Format_ARGB32_Premultiplied
                             ? picture
                             : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage tile = X11BackgroundTile::between(words, deviceShape(), edges_->rows());
    return tile.isNull() ? picture : tile;
}

void X11WindowPictures::dropBadge() {
    if (!badge_) return;
    const bool closed = !X11NativeWindowLayer::connection();
    if (closed) badge_->abandon();
    badge_.reset();
    if (edges_) {
        // The pictures of the window itself may be tiles that need the edges: all are made
        // again.
        if (closed) {
            edges_->abandon();
            if (background_) background_->abandon();
            for (auto& kept : keptPictures_) {
                for (auto* pictures : {&kept.section, &kept.badge, &kept.topEdge, &kept.bottomEdge})
                    if (*pictures) (*pictures)->abandon();
            }
        }
        edges_.reset();
        keptPictures_.clear();
        backgroundSize_ = {};
        if (background_) background_->clear();
    }
    // Their window is gone; a new badge window gets new ones.
    for (auto& kept : keptPictures_) {
        if (kept.badge && closed) kept.badge->abandon();
        kept.badge.reset();
        kept.topEdge.reset();
        kept.bottomEdge.reset();
    }
    X11NativeWindowLayer::setCompanion(window_, 0);
}

QRegion X11WindowPictures::reshape() {
    const QRegion outline = look_.shape();
    const QRegion border = look_.shapeWithoutBadge();
    badgeApart_ = !badgeFailed_ && badgePays(outline, border, look_.badgeShape());
    if (!badgeApart_) dropBadge();
    return badgeApart_ ? border : outline;
}

void X11WindowPictures::unshape() {
    badgeApart_ = false;
    dropBadge();
}

void X11WindowPictures::shown() {
    // After present, so the server has the picture for the map itself; the badge is mapped
    // first, as X11NativeWindowLayer::map does.
    if (badge_) badge_->map();
}

void X11WindowPictures::hidden() {
    X11NativeWindowLayer::forgetUnmap(window_);
    if (badge_) badge_->unmap();
}

void X11WindowPictures::raised() {
    // Qt raised the window (QWidget::raise): its badge goes back above it.
    if (badge_) badge_->stackAboveOwner();
}

WId X11WindowPictures::badgeWindow() const { return badge_ ? badge_->window() : 0; }

}  // namespace zelvaro
