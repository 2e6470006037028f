#include "tray/PanelWindow.h"

#include <QKeyEvent>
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

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace zelvaro
