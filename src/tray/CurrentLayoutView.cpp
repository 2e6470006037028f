/*
 * Shows the name of the selected layout above a button that runs the caller's quit callback. The
 * name is read once at construction and follows no signal, so whoever changes the selection must
 * call refresh() for the label to match.
 */
#include "tray/CurrentLayoutView.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/ActualSelectedLayout.h"

namespace zelvaro {

CurrentLayoutView::CurrentLayoutView(ActualSelectedLayout& selectedLayout,
                                     std::function<void()> onQuit, QWidget* parent)
    : QWidget(parent), selectedLayout_(selectedLayout) {
    // The width is fixed, so a long layout name can't widen the page.
    setFixedWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(5);

    auto* title = new QLabel(QStringLiteral("Zelvaro"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);
    layout->addSpacing(5);

    layout->addWidget(new QLabel(QStringLiteral("Current layout:"), this));
    layoutName_ = new QLabel(this);
    layoutName_->setObjectName(QStringLiteral("currentLayoutName"));
    // A layout name is shown as it is, even if it holds something that looks like markup.
    layoutName_->setTextFormat(Qt::PlainText);
    layout->addWidget(layoutName_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* quit = new QPushButton(QStringLiteral("Quit Zelvaro"), this);
    quit->setObjectName(QStringLiteral("quitButton"));
    connect(quit, &QPushButton::clicked, this, [onQuit = std::move(onQuit)] {
        // An empty callback is allowed: the button then does nothing.
        if (onQuit) onQuit();
    });
    layout->addWidget(quit);

    refresh();
}

void CurrentLayoutView::refresh() {
    layoutName_->setText(QString::fromStdString(selectedLayout_.selectedLayout()));
}

}  // namespace zelvaro
