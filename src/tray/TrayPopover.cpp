#include "tray/TrayPopover.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/ScreenSource.h"
#include "platform/qt/AccessibleWindows.h"
#include "platform/qt/QtCoordinates.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {

TrayPopover::TrayPopover(TrayPopupView* content)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint) {
    setUp();
    attach(content);
}

TrayPopover::TrayPopover(std::function<TrayPopupView*()> makeContent)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      makeContent_(std::move(makeContent)) {
    setUp();
}

void TrayPopover::setUp() {
    AccessibleWindows::install();
    setObjectName(QStringLiteral("trayPopover"));
    setWindowTitle(QStringLiteral("Zelvaro"));
    setAccessibleName(QStringLiteral("Zelvaro"));
    // A frame of the palette's own colours: the window manager draws none.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus comes back to the popup after its own pickers' menus close; the pointer grab
    // went with the menu and is taken again.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (isVisible() && window != nullptr && window == windowHandle()) takeInput();
    });
}

void TrayPopover::attach(TrayPopupView* content) {
    content_ = content;
    layout()->addWidget(content_);
    connect(content_, &TrayPopupView::contentChanged, this, [this] {
        if (isVisible()) reposition();
    });
    // Left open, the popup would stay above the editor's windows (or hidden under them) with
    // the pointer and the keyboard, and take the clicks meant for the editor.
    connect(content_, &TrayPopupView::editorOpened, this, [this] {
        if (isVisible()) close();
    });
}

TrayPopupView* TrayPopover::content() {
    if (content_ == nullptr && makeContent_) attach(makeContent_());
    return content_;
}

QPoint TrayPopover::placement(const QRect& anchor, const QSize& size, const QRect& area) {
    const bool below = anchor.center().y() < area.center().y();
    int x = anchor.center().x() - size.width() / 2;
    int y = below ? anchor.bottom() + 1 : anchor.top() - size.height();
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

void TrayPopover::showNextTo(const QRect& anchor) {
    content();
    anchor_ = anchor;
    reposition();
    show();
    if (onWindowSystem()) raise();
    takeInput();
}

QRect TrayPopover::screenArea() const {
    // The work areas come from the desktop's panels' struts, per monitor: Qt's available
    // geometry knows them only where there is one monitor.
    if (const ScreenSource* source = Platform::current().screens; source != nullptr) {
        const std::vector<Screen> screens = source->screens();
        for (const Screen& screen : screens) {
            if (QtCoordinates::toQt(screen.frame).contains(anchor_.center())) {
                return QtCoordinates::toQt(screen.visibleFrame);
            }
        }
        if (!screens.empty()) return QtCoordinates::toQt(screens.front().visibleFrame);
    }
    QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(anchor_.topLeft(), size());
}

void TrayPopover::reposition() {
    adjustSize();
    move(placement(anchor_, size(), screenArea()));
}

void TrayPopover::takeInput() {
    if (!isVisible() || modalDialogShown()) return;
    activateWindow();
    // Only a window system has a pointer to hold (the offscreen platform of the tests has none).
    if (QWindow* window = windowHandle(); window != nullptr && onWindowSystem()) {
        window->setMouseGrabEnabled(true);
    }
}

bool TrayPopover::onWindowSystem() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool TrayPopover::modalDialogShown() { return QApplication::activeModalWidget() != nullptr; }

bool TrayPopover::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowDeactivate:
            // Another window took the focus; the popup's own dialogs and menus do not count.
            if (isVisible() && !modalDialogShown() &&
                QApplication::activePopupWidget() == nullptr) {
                QTimer::singleShot(0, this, [this] {
                    if (!isActiveWindow() && !modalDialogShown()) close();
                });
            }
            break;
        case QEvent::WindowBlocked:
            if (QWindow* window = windowHandle(); window != nullptr && onWindowSystem()) {
                window->setMouseGrabEnabled(false);
            }
            break;
        case QEvent::WindowUnblocked:
            takeInput();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void TrayPopover::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The edge that a window manager's frame would give it, in the palette's own colour.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TrayPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrayPopover::mousePressEvent(QMouseEvent* event) {
    // With the pointer held, a press anywhere outside lands here.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TrayPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows that come and go change the size; the popup stays beside the icon.
    if (isVisible()) move(placement(anchor_, size(), screenArea()));
}

void TrayPopover::hideEvent(QHideEvent* event) {
    if (QWindow* window = windowHandle(); window != nullptr && onWindowSystem()) {
        window->setMouseGrabEnabled(false);
    }
    QWidget::hideEvent(event);
}

}  // namespace zelvaro
