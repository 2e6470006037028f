/*
 * Builds a column of fixed width in its constructor, with a centred text above a progress bar that
 * shows activity but no amount; the view owns both widgets as their parent.
 */
#include "tray/LoadingView.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zelvaro {

LoadingView::LoadingView(QWidget* parent) : QWidget(parent) {
    setFixedWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 25, 10, 25);
    layout->setSpacing(10);
    auto* text = new QLabel(tr("Zelvaro is loading..."), this);
    text->setObjectName(QStringLiteral("loadingText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // A range of 0 to 0 makes the bar indeterminate.
    auto* progress = new QProgressBar(this);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    layout->addWidget(progress);
}

}  // namespace zelvaro
