#include "platform/qt/QtPlatformWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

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
    const QRect rect = widget_->geometry();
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
    NativeWindowLayer* native = windowing_.native();
    if (unmappedDirectly_ && widget_->isVisible() && native && native->map(*widget_)) {
        unmappedDirectly_ = false;
        if (composited_) repaintForCompositor();
    } else {
        unmappedDirectly_ = false;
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
        if (!unmappedDirectly_) unmappedDirectly_ = native && native->unmap(*widget_);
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
    unmappedDirectly_ = native->unmap(*widget_);
    if (!unmappedDirectly_) widget_->hide();
    place(rect);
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
    if (widget_) widget_->setGeometry(rect);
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
    if (!widget_ || widget_->geometry() == lastRect_) return lastFrame_;
    return QtCoordinates::fromQt(widget_->geometry());
}

void QtPlatformWindow::setStackingLevel(int level) {
    if (closed_) return;
    level_ = level;
    if (isVisible()) windowing_.restack();
}

bool QtPlatformWindow::isVisible() const {
    if (closed_) return false;
    if (!qtContent_) return placeHolderShown_;
    return widget_ && widget_->isVisible() && !unmappedDirectly_;
}

void QtPlatformWindow::center() {
    if (closed_) return;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect area = screen->availableGeometry();
    QRect rect = widget() ? widget_->geometry() : lastRect_;
    rect.moveCenter(area.center());
    lastFrame_ = QtCoordinates::fromQt(rect);
    place(rect);
}

void QtPlatformWindow::attachAbove(PlatformWindow& parent) {
    if (closed_) return;
    parent_ = dynamic_cast<QtPlatformWindow*>(&parent);
    if (isVisible()) windowing_.restack();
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
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // The window manager does not manage these windows, so it neither focuses them on
            // a click nor moves them: both are done here. Handing the gesture to the window
            // manager (_NET_WM_MOVERESIZE) would end the pointer grab for nothing.
            if (settings_.acceptsKeys) widget_->activateWindow();
            dragEdges_ = edgesAt(mouse->position().toPoint());
            if (!dragEdges_ && !settings_.movableByBackground) return false;
            dragging_ = true;
            dragStart_ = mouse->globalPosition().toPoint();
            dragStartGeometry_ = widget_->geometry();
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
            QPoint delta = mouse->globalPosition().toPoint() - dragStart_;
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
                                              bool(mouse->modifiers() & Qt::ShiftModifier)};
                rect = QtCoordinates::toQt(adjuster_(placement));
            }
            widget_->setGeometry(rect);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            dragging_ = false;
            return true;
        default:
            return false;
    }
}

}  // namespace zelvaro
