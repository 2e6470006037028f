/*
 * Shows a window's view in one of two ways: as a child of an output's stage when the user may move
 * or resize it, else as a layer surface of its own. Both go through place, which setFrame, the
 * drag code and the making of the view call; rect_ keeps the position in Qt's coordinates and
 * frame_ the same place in the program's own. The windowing restacks by what isVisible says, so
 * shown_ and closed_ have to be set before it is called.
 */
#include "platform/kde/KdeLayerShellWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/kde/KdeLayerShellStage.h"
#include "platform/kde/KdeLayerShellWindowing.h"
#include "platform/kde/KdeLayerSurface.h"
#include "platform/qt/QtCoordinates.h"
#include "platform/qt/QtWindowContent.h"

namespace zelvaro {

namespace {

constexpr int resizeMargin = 6;
constexpr int minimumSize = 20;

// A centre that lies on no output, as in a gap between two, falls back to the primary one. The
// result is null only when Qt has no screen at all, so callers check it.
QScreen* screenHolding(const QRect& rect) {
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Qt's edges of a top-left-origin rectangle in the global terms of FrameEdges.
FrameEdges frameEdgesOf(Qt::Edges edges) {
    // No edge under the pointer means the whole window is being moved, and then all four edges
    // move.
    if (!edges) return FrameEdges::all();
    return {bool(edges & Qt::LeftEdge), bool(edges & Qt::RightEdge), bool(edges & Qt::BottomEdge),
            bool(edges & Qt::TopEdge)};
}

}  // namespace

KdeLayerShellWindow::KdeLayerShellWindow(const WindowSettings& settings,
                                         std::unique_ptr<WindowContent> content,
                                         KdeLayerShellWindowing& windowing)
    : settings_(settings),
      content_(std::move(content)),
      qtContent_(dynamic_cast<const QtWindowContent*>(content_.get())),
      windowing_(windowing),
      level_(settings.level) {
    // There is no view yet, so this only records the frame and rect_; makeWidget places the view
    // from rect_ later.
    setFrame(settings_.contentRect);
    windowing_.add(this);
}

KdeLayerShellWindow::~KdeLayerShellWindow() {
    // Leaves the list first, so that the arrangement below no longer counts this window.
    windowing_.remove(this);
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->hide();
        // The stage is read while the view is still its child. After close the view is already
        // null and none of this runs.
        QWidget* stage = userPlaced() ? widget_->parentWidget() : nullptr;
        // The window may be going away from inside one of its own widgets' signals.
        widget_->deleteLater();
        if (stage) windowing_.arrange(*stage);
    }
}

QWidget* KdeLayerShellWindow::widget() {
    if (!widget_ && !closed_ && qtContent_) makeWidget();
    return widget_;
}

void KdeLayerShellWindow::makeWidget() {
    // KWin composites every window: the view is always made translucent.
    QWidget* view = qtContent_->makeWidget(true, nullptr);
    widget_ = view;
    if (settings_.ignoresMouseEvents) view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(settings_.acceptsKeys ? Qt::ClickFocus : Qt::NoFocus);
    if (userPlaced()) {
        view->installEventFilter(this);
        // Without tracking, moves arrive only while a button is down, and the resize cursor could
        // not follow a hovering pointer.
        view->setMouseTracking(true);
        place(rect_);
        return;
    }
    surface_ = view;
    // For a window with its own surface the filter is there for the paint events, which clear the
    // buffer before the view draws.
    view->installEventFilter(this);
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (!settings_.acceptsKeys) flags |= Qt::WindowDoesNotAcceptFocus;
    if (settings_.ignoresMouseEvents) flags |= Qt::WindowTransparentForInput;
    view->setWindowFlags(flags);
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setWindowTitle(QString::fromStdString(settings_.title));
    // The geometry is set before the layer surface is made, and place then adds the margins that
    // put it on its output.
    view->setGeometry(rect_);
    if (QScreen* screen = screenHolding(rect_))
        makeLayerSurface(*view, screen, false, settings_.acceptsKeys);
    place(rect_);
}

void KdeLayerShellWindow::place(const QRect& rect) {
    // Recorded even without a view, so a frame set before the first show is not lost.
    rect_ = rect;
    if (!widget_) return;
    QScreen* screen = screenHolding(rect_);
    // KWin sends a drag's pointer events to the surface it began on: the window stays on its
    // stage until the drag ends, and then goes to the stage of the output holding it.
    if (dragging_ && widget_->parentWidget() && widget_->parentWidget()->screen())
        screen = widget_->parentWidget()->screen();
    if (!screen) return;
    const QRect output = screen->geometry();
    if (userPlaced()) {
        KdeLayerShellStage& stage = windowing_.stage(screen);
        QWidget* previous = widget_->parentWidget();
        if (previous != &stage.widget()) {
            // setParent hides a widget, so a shown window has to be shown again on its new stage.
            widget_->setParent(&stage.widget());
            if (shown_) widget_->show();
        }
        // A child's geometry counts from the stage's corner: a window at x 2020 on an output that
        // starts at 1920 lies at 100.
        widget_->setGeometry(rect_.translated(-output.topLeft()));
        // The stage left behind has to give up the input region of this window, and hides if it
        // was the last one there.
        if (previous && previous != &stage.widget()) windowing_.arrange(*previous);
        arrangeStage();
        return;
    }
    QWindow* window = surface_->windowHandle();
    // A layer surface keeps the output it was made on: it is made anew on another one.
    const bool moved = window && window->screen() != screen;
    // The surface is off screen while its output changes; showing it below maps it on the new one.
    if (moved && shown_) surface_->hide();
    if (moved) window->setScreen(screen);
    surface_->setGeometry(rect_);
    setLayerSurfaceMargins(*surface_, {rect_.x() - output.x(), rect_.y() - output.y(), 0, 0});
    if (moved && shown_) surface_->show();
}

void KdeLayerShellWindow::arrangeStage() {
    if (userPlaced() && widget_ && widget_->parentWidget())
        windowing_.arrange(*widget_->parentWidget());
}

// After close a frame is ignored, and frame() goes on giving the last one.
void KdeLayerShellWindow::setFrame(const Frame& frame) {
    if (closed_) return;
    frame_ = frame;
    place(QtCoordinates::toQt(frame));
}

void KdeLayerShellWindow::show() {
    if (closed_) return;
    // Taken at every call, so showing a window again brings it to the front of its level on a
    // stage.
    frontSequence_ = windowing_.nextFrontSequence();
    const bool wasShown = shown_;
    shown_ = true;
    if (!qtContent_ || !widget()) return;
    if (userPlaced()) {
        widget_->show();
        arrangeStage();
        return;
    }
    // A surface already on screen is not mapped again, which would put it on top of its layer and
    // force the higher ones to follow.
    if (wasShown && surface_->isVisible()) return;
    surface_->show();
    windowing_.surfaceShown(level_);
}

// Goes around show and hide, so shown_ and the front sequence stay as they are and surfaceShown is
// not entered again.
void KdeLayerShellWindow::remap() {
    if (!surface_ || !shown_) return;
    surface_->hide();
    surface_->show();
}

void KdeLayerShellWindow::hide() {
    shown_ = false;
    // Ends a drag in progress: moves and the release that still arrive are then not taken as part
    // of it.
    dragging_ = false;
    if (!widget_) return;
    widget_->hide();
    arrangeStage();
}

void KdeLayerShellWindow::setStackingLevel(int level) {
    level_ = level;
    if (isVisible()) arrangeStage();
}

bool KdeLayerShellWindow::isVisible() const { return shown_ && !closed_; }

// Centres on the output under the pointer, or on the first one if the pointer is on none. In a
// visible area 1920 wide, a window 400 wide starts 760 from its left side.
void KdeLayerShellWindow::center() {
    if (closed_) return;
    const Point pointer = windowing_.pointer().mouseLocation();
    const std::vector<Screen> screens = windowing_.screens().screens();
    if (screens.empty()) return;
    auto screen = std::find_if(screens.begin(), screens.end(),
                               [&](const Screen& s) { return s.frame.contains(pointer); });
    if (screen == screens.end()) screen = screens.begin();
    const Frame area = screen->visibleFrame;
    Frame frame = frame_;
    frame.x = area.x + (area.width - frame.width) / 2;
    frame.y = area.y + (area.height - frame.height) / 2;
    setFrame(frame);
}

void KdeLayerShellWindow::close() {
    if (closed_) return;
    closed_ = true;
    shown_ = false;
    dragging_ = false;
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->hide();
        // Comes before widget_ is cleared, because the stage is found through the view's parent;
        // the window already counts as not visible and drops out.
        arrangeStage();
        widget_->deleteLater();
    }
    widget_ = nullptr;
    surface_ = nullptr;
}

// In a view 200 wide, x from 0 to 5 is the left edge and 194 to 199 the right one. A corner gives
// two edges; a borderless window has none.
Qt::Edges KdeLayerShellWindow::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (settings_.borderless || !widget_) return edges;
    if (pos.x() < resizeMargin) edges |= Qt::LeftEdge;
    if (pos.x() >= widget_->width() - resizeMargin) edges |= Qt::RightEdge;
    if (pos.y() < resizeMargin) edges |= Qt::TopEdge;
    if (pos.y() >= widget_->height() - resizeMargin) edges |= Qt::BottomEdge;
    return edges;
}

bool KdeLayerShellWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == surface_ && type == QEvent::Paint) {
        // The buffer Qt paints a repaint into holds the pixels of an earlier one, and a
        // translucent view paints over them: without this the fills added up, and a section
        // no longer hovered was drawn brighter than the hovered one.
        QPainter painter(surface_);
        // Source mode replaces the old pixels instead of blending with them, and returning false
        // lets the view paint itself afterwards.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(static_cast<const QPaintEvent*>(event)->rect(), Qt::transparent);
        return false;
    }
    if (watched != widget_ || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                               type != QEvent::MouseButtonRelease))
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    // Qt on Wayland does not know where a surface is; the stage lies on its output's corner,
    // which never moves under the pointer.
    QWidget* stage = widget_->parentWidget();
    // Only a view on a stage has a parent, so a window with its own surface is never dragged.
    if (!stage) return false;
    const auto globalPoint = [&] {
        return stage->geometry().topLeft() + widget_->mapToParent(mouse->position().toPoint());
    };
    switch (type) {
        case QEvent::MouseButtonPress: {
            if (mouse->button() != Qt::LeftButton) return false;
            dragEdges_ = edgesAt(mouse->position().toPoint());
            if (settings_.acceptsKeys) {
                widget_->setFocus(Qt::MouseFocusReason);
                // The stage is the real window, so it has to be active for the keyboard to reach
                // the focused view.
                stage->activateWindow();
            }
            // A press that starts no drag goes on to the view as an ordinary click.
            if (!dragEdges_ && !settings_.movableByBackground) return false;
            dragging_ = true;
            // Every move is measured from this point and rectangle, not from the last step, so
            // limits and the adjuster's changes do not add up over the drag.
            dragStart_ = globalPoint();
            dragStartRect_ = rect_;
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) {
                if (!settings_.borderless) {
                    const Qt::Edges edges = edgesAt(mouse->position().toPoint());
                    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
                    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
                    Qt::CursorShape shape = Qt::ArrowCursor;
                    if (horizontal && vertical) {
                        // Left with top, or right with bottom, lies on the diagonal that falls to
                        // the right; the other two corners lie on the rising one.
                        const bool falling =
                            bool(edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
                        shape = falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
                    } else if (horizontal) {
                        shape = Qt::SizeHorCursor;
                    } else if (vertical) {
                        shape = Qt::SizeVerCursor;
                    }
                    widget_->setCursor(shape);
                }
                return false;
            }
            const QPoint delta = globalPoint() - dragStart_;
            QRect rect = dragStartRect_;
            if (!dragEdges_) {
                rect.translate(delta);
            } else {
                // The dragged edge stops short of the opposite one, which stays put. With left
                // 100, right 299 and a move of 250, the left edge stops at 279 and not 350; QRect
                // counts its right column as inside, so 21 pixels remain.
                if (dragEdges_ & Qt::LeftEdge)
                    rect.setLeft(std::min(rect.left() + delta.x(), rect.right() - minimumSize));
                if (dragEdges_ & Qt::RightEdge)
                    rect.setRight(std::max(rect.right() + delta.x(), rect.left() + minimumSize));
                if (dragEdges_ & Qt::TopEdge)
                    rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() - minimumSize));
                if (dragEdges_ & Qt::BottomEdge)
                    rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + minimumSize));
            }
            // The adjuster has the last word on the rectangle, after the minimum size has been
            // applied.
            if (adjuster_) {
                const UserPlacement placement{QtCoordinates::fromQt(rect), frameEdgesOf(dragEdges_),
                                              bool(mouse->modifiers() & Qt::ShiftModifier)};
                rect = QtCoordinates::toQt(adjuster_(placement));
            }
            // place sets only rect_, so the frame is kept in step here.
            frame_ = QtCoordinates::fromQt(rect);
            // Taken before the move, so that the repaint covers both the place left and the place
            // reached.
            const QRect before = widget_->geometry();
            place(rect);
            // The view and the input region move in one commit, now, not at the next frame.
            if (QWidget* now = widget_->parentWidget())
                now->repaint(before.united(widget_->geometry()));
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            // Cleared first, so that place may now choose the stage of the output that holds the
            // window's centre.
            dragging_ = false;
            place(rect_);
            return true;
        default:
            return false;
    }
}

}  // namespace zelvaro
