#include "tray/TrayPopupView.h"

#include <QStackedLayout>

#include "model/ActualSelectedLayout.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "tray/CurrentLayoutView.h"
#include "tray/LoadingView.h"

namespace zelvaro {

TrayPopupView::TrayPopupView(ZelvaReady& ready, std::string page, UserLayouts& layouts,
                             ActualSelectedLayout& selectedLayout, std::function<void()> onQuit,
                             QWidget* parent)
    : QWidget(parent),
      ready_(ready),
      page_(std::move(page)),
      layouts_(layouts),
      selectedLayout_(selectedLayout) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    loadingView_ = new LoadingView(this);
    mainPage_ = new CurrentLayoutView(selectedLayout_, std::move(onQuit), this);
    stack_->addWidget(loadingView_);
    stack_->addWidget(mainPage_);

    connect(&ready_, &ZelvaReady::isReadyChanged, this, &TrayPopupView::redraw);
    connect(&selectedLayout_, &ActualSelectedLayout::selectedLayoutChanged, this,
            &TrayPopupView::redraw);
    connect(&layouts_, &UserLayouts::changed, this, &TrayPopupView::redraw);
    redraw();
}

void TrayPopupView::setPage(const std::string& page) {
    if (page == page_) {
        return;
    }
    page_ = page;
    redraw();
}

bool TrayPopupView::isShowingLoadingView() const { return stack_->currentWidget() == loadingView_; }

QWidget* TrayPopupView::currentPageView() const { return mainPage_; }

void TrayPopupView::redraw() {
    if (!ready_.isReady()) {
        stack_->setCurrentWidget(loadingView_);
    } else {
        mainPage_->refresh();
        stack_->setCurrentWidget(mainPage_);
    }
    // A stacked layout sizes itself for its largest page; the popup fits the shown one.
    for (int i = 0; i < stack_->count(); ++i) {
        QWidget* widget = stack_->widget(i);
        widget->setSizePolicy(
            widget == stack_->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
            widget == stack_->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    adjustSize();
    emit contentChanged();
}

}  // namespace zelvaro
