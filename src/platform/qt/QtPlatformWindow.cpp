#include "platform/qt/QtPlatformWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/qt/AccessibleWindows.h"
#include "platform/qt/QtCoordinates.h"
#include "platform/qt/QtWindowContent.h"
#include "platform/qt/QtWindowing.h"

namespace zelvaro {

namespace {
constexpr int resizeMargin = 6;
constexpr int minimumSize = 20;
// Where a window is shown while it is made ready: far beyond every screen, so no frame of it
// is ever seen.
constexpr QPoint offScreenCorner(-30000, -30000);

// The cursor that tells which edges a press there would drag.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) return Qt::SizeHorCursor;
    if (vertical) return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

// Qt's edges of a top-left-origin rectangle in the global terms of FrameEdges.
FrameEdges frameEdgesOf(Qt::Edges edges) {
    if (!edges) return FrameEdges::all();
    return {bool(edges & Qt::LeftEdge), bool(edges & Qt::RightEdge), bool(edges & Qt::BottomEdge),
            bool(edges & Qt::TopEdge)};
}
}  // namespace

QtPlatformWindow::QtPlatformWindow(const WindowSettings& settings,
                                   std::unique_ptr<WindowContent> content, QtWindowing& windowing)
    : settings_(settings),
      content_(std::move(content)),
      qtContent_(dynamic_cast<const QtWindowContent*>(content_.get())),
      windowing_(windowing),
      level_(settings.level) {
    setFrame(settings_.contentRect);
    windowing_.add(this);
}

QWidget* QtPlatformWindow::widget() {
    if (!widget_ && !closed_ && qtContent_) makeWidget();
    return widget_;
}

void QtPlatformWindow::makeWidget() {
    // Asked when the window is first needed, since most windows never are; QtWindowing
    // remakes the widget when a compositor starts or stops later.
    composited_ = windowing_.compositorRunning();
    AccessibleWindows::install();
    QWidget* widget = qtContent_->makeWidget(composited_, windowing_.native());
    widget_ = widget;

    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                            Qt::Tool | Qt::NoDropShadowWindowHint;
    if (!settings_.acceptsKeys) flags |= Qt::WindowDoesNotAcceptFocus;
    if (settings_.ignoresMouseEvents) flags |= Qt::WindowTransparentForInput;
    widget->setWindowFlags(flags);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    if (!settings_.acceptsKeys) widget->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    widget->setFocusPolicy(settings_.acceptsKeys ? Qt::ClickFocus : Qt::NoFocus);
    if (settings_.ignoresMouseEvents) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The alpha visual must be chosen before the native window exists.
    if (composited_) widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setWindowTitle(QString::fromStdString(settings_.title));

    if (settings_.movableByBackground || !settings_.borderless) {
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
    }
    widget->setGeometry(lastRect_);
    placedRect_ = lastRect_;
    inputRegion_ = QRegion();
}

QtPlatformWindow::~QtPlatformWindow() {
    windowing_.remove(this);
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->hide();
        // The window may be going away from inside one of its own widgets' signals.
        widget_->deleteLater();
    }
}

bool QtPlatformWindow::remake(bool composited) {
    if (closed_ || !widget_ || composited == composited_) return false;
    // The visual (with alpha or without) is fixed when the native window is made, so the
    // widget is made anew, where the old one is now.
    const QRect rect = geometryNow();
    if (rect != lastRect_) {
        lastFrame_ = QtCoordinates::fromQt(rect);
        lastRect_ = rect;
    }
    const bool shown = isVisible();
    unmappedDirectly_ = false;
    dragging_ = false;
    widget_->removeEventFilter(this);
    widget_->hide();
    widget_->deleteLater();
    widget_ = nullptr;
    makeWidget();
    if (shown) {
        widget_->winId();
        applyShapes();
        widget_->show();
    } else if (prepared_) {
        prepare();
    }
    return true;
}

void QtPlatformWindow::applyShapes() {
    if (!widget_) return;
    NativeWindowLayer* native = windowing_.native();
    if (settings_.ignoresMouseEvents && native) native->clearInputShape(*widget_);
    applyInputArea();
}

void QtPlatformWindow::setInputArea(const std::optional<Frame>& area) {
    if (closed_) return;
    inputArea_ = area;
    applyInputArea();
}

void QtPlatformWindow::applyInputArea() {
    NativeWindowLayer* native = windowing_.native();
    if (!widget_ || !native || settings_.ignoresMouseEvents || widget_->internalWinId() == 0)
        return;
    QRegion region;
    if (inputArea_) {
        const QRect area = QtCoordinates::toQt(*inputArea_).translated(-geometryNow().topLeft());
        // A window wholly outside the area keeps its clicks, or it could not be taken back.
        if (area.intersects(widget_->rect()) && !area.contains(widget_->rect()))
            region = QRegion(area & widget_->rect());
    }
    // A drag moves the window at every step: only a change is sent.
    if (region == inputRegion_) return;
    inputRegion_ = region;
    native->setInputRegion(*widget_, region);
}

void QtPlatformWindow::show() {
    if (closed_) return;
    if (!qtContent_) {
        // A full-screen window that draws nothing would cost a native window, a backing
        // store and an expose at every show for no pixel.
        placeHolderShown_ = true;
        frontSequence_ = windowing_.nextFrontSequence();
        return;
    }
    if (!widget()) return;
    widget_->winId();
    applyShapes();
    placeNatively();
    NativeWindowLayer* native = windowing_.native();
    if (unmappedDirectly_ && widget_->isVisible() && native && native->map(*widget_)) {
        setUnmappedDirectly(false);
        if (composited_) repaintForCompositor();
    } else {
        setUnmappedDirectly(false);
        widget_->show();
        if (composited_ && mapsDirectly()) repaintForCompositor();
    }
    frontSequence_ = windowing_.nextFrontSequence();
    windowing_.restack(this);
}

bool QtPlatformWindow::mapsDirectly() const {
    return settings_.ignoresMouseEvents && !settings_.acceptsKeys;
}

void QtPlatformWindow::hide() {
    placeHolderShown_ = false;
    if (closed_ || !widget_) return;
    if (mapsDirectly() && widget_->isVisible()) {
        NativeWindowLayer* native = windowing_.native();
        if (!unmappedDirectly_) setUnmappedDirectly(native && native->unmap(*widget_));
        if (unmappedDirectly_) return;
    }
    widget_->hide();
}

void QtPlatformWindow::prepare() {
    if (closed_ || !qtContent_ || !mapsDirectly()) return;
    prepared_ = true;
    NativeWindowLayer* native = windowing_.native();
    if (isVisible() || !widget() || widget_->isVisible() || !native) return;
    // Qt's show of a new native window waits for a few round trips each; at the first show of
    // a large layout they added up to most of the time before the overlay was on screen.
    const QRect rect = widget_->geometry();
    widget_->move(offScreenCorner);
    widget_->winId();
    applyShapes();
    widget_->show();
    setUnmappedDirectly(native->unmap(*widget_));
    if (!unmappedDirectly_) widget_->hide();
    place(rect);
}

void QtPlatformWindow::setUnmappedDirectly(bool unmapped) {
    if (unmapped == unmappedDirectly_) return;
    unmappedDirectly_ = unmapped;
    // Qt takes the window for shown; a screen reader must not.
    AccessibleWindows::setOffScreen(*widget_, unmapped);
}

void QtPlatformWindow::repaintForCompositor() {
    // Twice, for a compositor slowed by load; a repaint it did not need costs it one frame.
    const long shown = ++maps_;
    for (const int delay : {40, 250}) {
        QTimer::singleShot(delay, this, [this, shown] {
            NativeWindowLayer* native = windowing_.native();
            if (shown == maps_ && isVisible() && native) native->repaintBackground(*widget_);
        });
    }
}

void QtPlatformWindow::place(const QRect& rect) {
    lastRect_ = rect;
    if (!widget_) return;
    widget_->setGeometry(rect);
    placedRect_ = rect;
    if (widget_->isVisible()) placeNatively();
}

void QtPlatformWindow::placeNatively() {
    NativeWindowLayer* native = windowing_.native();
    if (native == nullptr || !native->placesWindows() || !widget_ || closed_) return;
    native->placeWindow(*widget_, placedRect_, level_);
}

bool QtPlatformWindow::placedNatively() const {
    NativeWindowLayer* native = windowing_.native();
    return native != nullptr && native->placesWindows();
}

QRect QtPlatformWindow::geometryNow() const {
    if (!widget_) return lastRect_;
    // Qt on Wayland does not know where its window is, only where it was asked to be.
    return placedNatively() ? placedRect_ : widget_->geometry();
}

void QtPlatformWindow::setFrame(const Frame& frame) {
    if (closed_) return;
    lastFrame_ = frame;
    place(QtCoordinates::toQt(frame));
}

void QtPlatformWindow::followPrimaryMonitor() {
    if (closed_ || (widget_ && widget_->geometry() != lastRect_)) return;
    place(QtCoordinates::toQt(lastFrame_));
}

Frame QtPlatformWindow::frame() const {
    if (!widget_ || geometryNow() == lastRect_) return lastFrame_;
    return QtCoordinates::fromQt(geometryNow());
}

void QtPlatformWindow::setStackingLevel(int level) {
    if (closed_) return;
    level_ = level;
    if (isVisible()) {
        placeNatively();
        windowing_.restack();
    }
}

bool QtPlatformWindow::isVisible() const {
    if (closed_) return false;
    if (!qtContent_) return placeHolderShown_;
    return widget_ && widget_->isVisible() && !unmappedDirectly_;
}

void QtPlatformWindow::center() {
    if (closed_) return;
    NativeWindowLayer* native = windowing_.native();
    // Qt on Wayland knows neither the pointer nor where its screens lie for the layer.
    std::optional<QRect> area = placedNatively() ? native->areaUnderPointer() : std::nullopt;
    if (!area) {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        area = screen->availableGeometry();
    }
    QRect rect = widget() ? geometryNow() : lastRect_;
    rect.moveCenter(area->center());
    lastFrame_ = QtCoordinates::fromQt(rect);
    place(rect);
}

void QtPlatformWindow::attachAbove(PlatformWindow& parent) {
    if (closed_) return;
    parent_ = dynamic_cast<QtPlatformWindow*>(&parent);
    if (isVisible()) windowing_.restack();
}

void QtPlatformWindow::takeFocus(FocusEntry entry) {
    if (closed_ || !settings_.acceptsKeys || !isVisible()) return;
    // Within its level it comes first, as a click on it would bring it.
    frontSequence_ = windowing_.nextFrontSequence();
    windowing_.restack(this);
    // The first or last control that Tab reaches, else the window itself; the focus moves
    // there when the window becomes active, which on X11 is a round trip later.
    std::vector<QWidget*> chain;
    QWidget* candidate = widget_;
    do {
        if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isEnabled() &&
            (candidate == widget_ || candidate->isVisibleTo(widget_)))
            chain.push_back(candidate);
        candidate = candidate->nextInFocusChain();
    } while (candidate && candidate != widget_);
    QWidget* target = widget_;
    if (!chain.empty()) target = entry == FocusEntry::first ? chain.front() : chain.back();
    target->setFocus(entry == FocusEntry::first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    widget_->activateWindow();
}

void QtPlatformWindow::setPlacementAdjuster(PlacementAdjuster adjuster) {
    adjuster_ = std::move(adjuster);
}

Qt::Edges QtPlatformWindow::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (settings_.borderless || !widget_) return edges;
    if (pos.x() < resizeMargin) edges |= Qt::LeftEdge;
    if (pos.x() >= widget_->width() - resizeMargin) edges |= Qt::RightEdge;
    if (pos.y() < resizeMargin) edges |= Qt::TopEdge;
    if (pos.y() >= widget_->height() - resizeMargin) edges |= Qt::BottomEdge;
    return edges;
}

void QtPlatformWindow::dragTo(const QPoint& global, Qt::KeyboardModifiers modifiers) {
    if (!widget_) return;
    QPoint delta = global - dragStart_;
    QRect rect = dragStartGeometry_;
    if (!dragEdges_) {
        rect.translate(delta);
    } else {
        if (dragEdges_ & Qt::LeftEdge)
            rect.setLeft(std::min(rect.left() + delta.x(), rect.right() - minimumSize));
        if (dragEdges_ & Qt::RightEdge)
            rect.setRight(std::max(rect.right() + delta.x(), rect.left() + minimumSize));
        if (dragEdges_ & Qt::TopEdge)
            rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() - minimumSize));
        if (dragEdges_ & Qt::BottomEdge)
            rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + minimumSize));
    }
    if (adjuster_) {
        const UserPlacement placement{QtCoordinates::fromQt(rect), frameEdgesOf(dragEdges_),
                                      bool(modifiers & Qt::ShiftModifier)};
        rect = QtCoordinates::toQt(adjuster_(placement));
    }
    if (rect == geometryNow()) return;
    widget_->setGeometry(rect);
    placedRect_ = rect;
    placeNatively();
}

void QtPlatformWindow::readPointerForDrag() {
    NativeWindowLayer* native = windowing_.native();
    if (pointerReadPending_ || native == nullptr) return;
    pointerReadPending_ = true;
    movedSinceRead_ = false;
    const long drag = drags_;
    QPointer<QtPlatformWindow> self(this);
    native->readPointer(
        [self, drag](std::optional<QPoint> global, Qt::KeyboardModifiers modifiers) {
            if (!self || drag != self->drags_ || !self->dragging_) return;
            self->pointerReadPending_ = false;
            if (global) self->dragTo(*global, modifiers);
            if (self->movedSinceRead_ && global) {
                self->readPointerForDrag();
            } else if (self->releasePending_) {
                self->dragging_ = false;
                self->releasePending_ = false;
            }
        });
}

void QtPlatformWindow::close() {
    if (closed_) return;
    closed_ = true;
    placeHolderShown_ = false;
    unmappedDirectly_ = false;
    dragging_ = false;
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->hide();
        widget_->deleteLater();
        widget_ = nullptr;
    }
}

bool QtPlatformWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (inputArea_) applyInputArea();
            return false;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // The window manager does not manage these windows, so it neither focuses them on
            // a click nor moves them: both are done here. Handing the gesture to the window
            // manager (_NET_WM_MOVERESIZE) would end the pointer grab for nothing.
            // A window under others is brought up by a click on it.
            if (settings_.acceptsKeys) {
                widget_->activateWindow();
                frontSequence_ = windowing_.nextFrontSequence();
                windowing_.restack(this);
            }
            dragEdges_ = edgesAt(mouse->position().toPoint());
            if (!dragEdges_ && !settings_.movableByBackground) return false;
            dragging_ = true;
            releasePending_ = false;
            // A read still out belongs to an earlier drag, and is ignored when it comes.
            pointerReadPending_ = false;
            ++drags_;
            dragStartGeometry_ = geometryNow();
            // Where the layer places the window, the window is where it was placed, and the
            // press's place on the screen follows from its place in the window.
            dragStart_ = placedNatively()
                             ? dragStartGeometry_.topLeft() + mouse->position().toPoint()
                             : mouse->globalPosition().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!dragging_) {
                if (!settings_.borderless) {
                    widget_->setCursor(cursorFor(edgesAt(mouse->position().toPoint())));
                }
                return false;
            }
            NativeWindowLayer* native = windowing_.native();
            if (native != nullptr && native->readsPointer()) {
                // After the release only the read of its place counts.
                if (releasePending_) return true;
                movedSinceRead_ = true;
                readPointerForDrag();
            } else {
                dragTo(mouse->globalPosition().toPoint(), mouse->modifiers());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!dragging_) return false;
            NativeWindowLayer* native = windowing_.native();
            if (native != nullptr && native->readsPointer()) {
                // The place of the release is read too: the last move may not have been.
                releasePending_ = true;
                movedSinceRead_ = true;
                readPointerForDrag();
                return true;
            }
            dragging_ = false;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace zelvaro
