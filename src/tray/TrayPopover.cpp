#include "tray/TrayPopover.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "tray/TrayPopupView.h"

namespace zelvaro {

TrayPopover::TrayPopover(TrayPopupView* content)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content_);
    connect(content_, &TrayPopupView::contentChanged, this, [this] {
        if (isVisible()) reposition();
    });
}

QPoint TrayPopover::placement(const QRect& anchor, const QSize& size, const QRect& screen) {
    const bool below = anchor.center().y() < screen.center().y();
    int x = anchor.center().x() - size.width() / 2;
    int y = below ? anchor.bottom() + 1 : anchor.top() - size.height();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

void TrayPopover::showNextTo(const QRect& anchor) {
    anchor_ = anchor;
    setAttribute(Qt::WA_NoMouseReplay, false);
    reposition();
    show();
}

void TrayPopover::reposition() {
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->geometry() : QRect(anchor_.topLeft(), size());
    move(placement(anchor_, size(), area));
}

void TrayPopover::mousePressEvent(QMouseEvent* event) {
    // A click on the tray icon closes the popup; replayed to the icon, it would open it again
    // at once instead of toggling it.
    const bool outside = !rect().contains(event->position().toPoint());
    if (outside && anchor_.contains(event->globalPosition().toPoint())) {
        setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

}  // namespace zelvaro
