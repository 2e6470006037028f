#include "tray/PanelWindow.h"

#include <QKeyEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/AccessibleWindows.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {

PanelWindow::PanelWindow(TrayPopupView* content) : QWidget(nullptr, Qt::Window), content_(content) {
    AccessibleWindows::install();
    setObjectName(QStringLiteral("panelWindow"));
    setWindowTitle(QStringLiteral("Zelvaro"));
    setAccessibleName(QStringLiteral("Zelvaro"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pages decide the size; rows that come and go resize the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content_);
    // As the popup does: left open, it would keep the keyboard that the editor needs.
    connect(content_, &TrayPopupView::editorOpened, this, [this] {
        if (isVisible()) close();
    });
}

void PanelWindow::present() {
    show();
    raise();
    activateWindow();
}

void PanelWindow::showEvent(QShowEvent* event) {
    if (!shownAt_) shownAt_ = geometry().topLeft();
    QWidget::showEvent(event);
}

void PanelWindow::moveEvent(QMoveEvent* event) {
    // The window manager places a new window once, away from where Qt showed it; any later
    // move is the user's. The client area's place counts, not the frame's: Qt learns the
    // frame's extents late, which moves pos() but not the window.
    // A move that comes with a new size is the manager placing the grown window again (the
    // loading view gives way to the taller main page), not the user.
    const QPoint now = geometry().topLeft();
    if (!placedAt_ || size() != placedSize_) {
        if (shownAt_ && now != *shownAt_) {
            placedAt_ = now;
            placedSize_ = size();
        }
    } else if (now != *placedAt_) {
        movedByUser_ = true;
    }
    QWidget::moveEvent(event);
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace zelvaro
