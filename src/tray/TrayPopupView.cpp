/*
 * Shows one child at a time in a vertical layout: the loading view until the readiness object says
 * ready, then the page built for the current page name. A change of readiness and a change of name
 * both end in redraw, which builds a page when there is none or the name has moved on, fits the
 * widget to it and emits contentChanged. Pages ask for another page through the callback makePage
 * gives them, so a switch can start inside a handler of the page being replaced.
 */
#include "tray/TrayPopupView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "model/ActualSelectedLayout.h"
#include "model/ZelvaReady.h"
#include "platform/LogCategories.h"
#include "tray/ApplicationsPage.h"
#include "tray/LayoutNamingPage.h"
#include "tray/LoadingView.h"
#include "tray/MainPage.h"

namespace zelvaro {

TrayPopupView::TrayPopupView(ZelvaReady& ready, std::string page, PanelServices services,
                             QWidget* parent)
    : QWidget(parent), ready_(ready), page_(std::move(page)), services_(std::move(services)) {
    setObjectName(QStringLiteral("trayPopupView"));
    // The caller's callback is moved into the wrapper and still runs before the signal. This has
    // to precede redraw, which may already build a page from services_.
    services_.editorOpened = [this, given = std::move(services_.editorOpened)] {
        if (given) given();
        emit editorOpened();
    };
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    loadingView_ = new LoadingView(this);
    layout_->addWidget(loadingView_);
    connect(&ready_, &ZelvaReady::isReadyChanged, this, &TrayPopupView::redraw);
    redraw();
}

void TrayPopupView::setPage(const std::string& page) {
    if (page == page_) return;
    qCDebug(logPanel) << "page" << QString::fromStdString(page);
    page_ = page;
    redraw();
}

bool TrayPopupView::isShowingLoadingView() const { return !loadingView_->isHidden(); }

QWidget* TrayPopupView::currentPageView() const { return pageView_.data(); }

void TrayPopupView::keyPressEvent(QKeyEvent* event) {
    // Buttons take Space only; a keyboard user presses Return as well. A check box is
    // flipped with Space alone, as everywhere.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    // A check box is also a QAbstractButton, hence its own exclusion; Return on it goes on to the
    // base class.
    if (enter && button != nullptr && qobject_cast<QCheckBox*>(button) == nullptr &&
        button->isEnabled() && isAncestorOf(button)) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* TrayPopupView::makePage() {
    auto setPage = [this](const std::string& page) { this->setPage(page); };
    if (page_ == "new") {
        return new LayoutNamingPage(LayoutNamingPage::Purpose::create, services_,
                                    tr("My Layout").toStdString(), setPage, this);
    }
    if (page_ == "rename") {
        return new LayoutNamingPage(LayoutNamingPage::Purpose::rename, services_,
                                    services_.selectedLayout->selectedLayout(), setPage, this);
    }
    if (page_ == "applications") return new ApplicationsPage(services_, setPage, this);
    return new MainPage(services_, setPage, this);
}

void TrayPopupView::redraw() {
    if (!ready_.isReady()) {
        if (pageView_) pageView_->hide();
        loadingView_->show();
    } else {
        loadingView_->hide();
        // Falling back to loading and returning under the same name keeps the page, since madeFor_
        // still matches.
        if (!pageView_ || madeFor_ != page_) {
            // The old page may be the one whose button asked for this change: it goes once
            // its handler has returned.
            if (pageView_) {
                pageView_->hide();
                layout_->removeWidget(pageView_);
                pageView_->deleteLater();
            }
            pageView_ = makePage();
            madeFor_ = page_;
            layout_->addWidget(pageView_);
        }
        pageView_->show();
    }
    // Resized before the signal, so that a listener measures the new content.
    adjustSize();
    emit contentChanged();
}

}  // namespace zelvaro
