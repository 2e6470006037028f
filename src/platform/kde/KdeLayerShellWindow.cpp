#include "platform/kde/KdeLayerShellWindow.h"

#include <LayerShellQt/Window>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/kde/KdeLayerShellWindowing.h"
#include "platform/qt/QtCoordinates.h"
#include "platform/qt/QtWindowContent.h"

namespace zelvaro {

namespace {

constexpr int resizeMargin = 6;
constexpr int minimumSize = 20;

QScreen* screenHolding(const QRect& rect) {
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Qt's edges of a top-left-origin rectangle in the global terms of FrameEdges.
FrameEdges frameEdgesOf(Qt::Edges edges) {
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
    setFrame(settings_.contentRect);
    windowing_.add(this);
}

KdeLayerShellWindow::~KdeLayerShellWindow() {
    windowing_.remove(this);
    if (widget_) widget_->removeEventFilter(this);
    if (surface_) {
        surface_->hide();
        // The window may be going away from inside one of its own widgets' signals.
        surface_->deleteLater();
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
    QWidget* surface = view;
    if (userPlaced()) {
        surface = new QWidget;
        view->setParent(surface);
        view->show();
    }
    surface_ = surface;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (!settings_.acceptsKeys) flags |= Qt::WindowDoesNotAcceptFocus;
    if (settings_.ignoresMouseEvents) flags |= Qt::WindowTransparentForInput;
    surface->setWindowFlags(flags);
    surface->setAttribute(Qt::WA_ShowWithoutActivating);
    surface->setAttribute(Qt::WA_TranslucentBackground);
    if (settings_.ignoresMouseEvents) view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(settings_.acceptsKeys ? Qt::ClickFocus : Qt::NoFocus);
    surface->setWindowTitle(QString::fromStdString(settings_.title));
    if (userPlaced()) {
        view->installEventFilter(this);
        view->setMouseTracking(true);
    }
    // The layer surface is asked for before the window is first shown: Qt gives the surface
    // its role at the show.
    surface->winId();
    QWindow* window = surface->windowHandle();
    window->setScreen(screenHolding(rect_));
    LayerShellQt::Window* layer = LayerShellQt::Window::get(window);
    layer->setLayer(LayerShellQt::Window::LayerOverlay);
    using Anchor = LayerShellQt::Window::Anchor;
    LayerShellQt::Window::Anchors anchors = Anchor::AnchorTop;
    anchors |= Anchor::AnchorLeft;
    if (userPlaced())
        anchors |= LayerShellQt::Window::Anchors(Anchor::AnchorBottom) | Anchor::AnchorRight;
    layer->setAnchors(anchors);
    // Placed from the output's own corner, whatever panels reserve.
    layer->setExclusiveZone(-1);
    layer->setKeyboardInteractivity(settings_.acceptsKeys
                                        ? LayerShellQt::Window::KeyboardInteractivityOnDemand
                                        : LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setScope(QStringLiteral("zelvaro"));
    layer->setCloseOnDismissed(false);
    place(rect_);
}

void KdeLayerShellWindow::place(const QRect& rect) {
    rect_ = rect;
    if (!surface_) return;
    QWindow* window = surface_->windowHandle();
    QScreen* screen = screenHolding(rect_);
    const QRect output = screen->geometry();
    // A layer surface keeps the output it was made on: it is made anew on another one.
    const bool moved = window && window->screen() != screen;
    if (moved && shown_) surface_->hide();
    if (moved) window->setScreen(screen);
    if (userPlaced()) {
        surface_->setGeometry(output);
        widget_->setGeometry(rect_.translated(-output.topLeft()));
        // Clicks beside the view go to the windows below.
        surface_->setMask(widget_->geometry());
    } else {
        surface_->setGeometry(rect_);
        if (window)
            LayerShellQt::Window::get(window)->setMargins(
                {rect_.x() - output.x(), rect_.y() - output.y(), 0, 0});
    }
    if (moved && shown_) surface_->show();
}

void KdeLayerShellWindow::setFrame(const Frame& frame) {
    if (closed_) return;
    frame_ = frame;
    place(QtCoordinates::toQt(frame));
}

void KdeLayerShellWindow::show() {
    if (closed_) return;
    frontSequence_ = windowing_.nextFrontSequence();
    if (!qtContent_) {
        shown_ = true;
        return;
    }
    if (!widget()) return;
    const bool wasShown = shown_;
    shown_ = true;
    if (wasShown && surface_->isVisible()) return;
    surface_->show();
    windowing_.fronted(this);
}

void KdeLayerShellWindow::remap() {
    if (!surface_ || !shown_) return;
    surface_->hide();
    surface_->show();
}

void KdeLayerShellWindow::hide() {
    shown_ = false;
    dragging_ = false;
    if (surface_) surface_->hide();
}

bool KdeLayerShellWindow::isVisible() const { return shown_ && !closed_; }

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
    if (widget_) widget_->removeEventFilter(this);
    if (surface_) {
        surface_->hide();
        surface_->deleteLater();
    }
    widget_ = nullptr;
    surface_ = nullptr;
}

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
    if (watched != widget_) return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    // Qt on Wayland does not know where a surface is; this one lies on its output's corner,
    // which never moves under the pointer.
    const auto globalPoint = [&] {
        return surface_->geometry().topLeft() +
               widget_->mapTo(surface_, mouse->position().toPoint());
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (mouse->button() != Qt::LeftButton) return false;
            dragEdges_ = edgesAt(mouse->position().toPoint());
            if (settings_.acceptsKeys) {
                widget_->setFocus(Qt::MouseFocusReason);
                surface_->activateWindow();
            }
            if (!dragEdges_ && !settings_.movableByBackground) return false;
            dragging_ = true;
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
            frame_ = QtCoordinates::fromQt(rect);
            place(rect);
            // The view and the input region move in one commit, now, not at the next frame.
            surface_->repaint();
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
