/*
 * Keeps one frameless, translucent widget over an output and fits it to the views it is given. The
 * constructor makes it a layer surface without showing it; arrange alone shows and hides it, so it
 * is on screen only while it has views.
 */
#include "platform/kde/KdeLayerShellStage.h"

#include <QRegion>

#include "platform/kde/KdeLayerSurface.h"

namespace zelvaro {

KdeLayerShellStage::KdeLayerShellStage(QScreen* screen)
    : screen_(screen), widget_(std::make_unique<QWidget>()) {
    widget_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    widget_->setAttribute(Qt::WA_TranslucentBackground);
    widget_->setWindowTitle(QStringLiteral("Zelvaro"));
    widget_->setGeometry(screen->geometry());
    makeLayerSurface(*widget_, screen, true, true);
}

KdeLayerShellStage::~KdeLayerShellStage() = default;

void KdeLayerShellStage::arrange(const std::vector<QWidget*>& shownViews) {
    if (shownViews.empty()) {
        widget_->hide();
        return;
    }
    QRegion input;
    // Each raise puts a view on top of its siblings, so the last in the list ends topmost.
    for (QWidget* view : shownViews) {
        view->raise();
        input += view->geometry();
    }
    // Clicks beside the windows go to the windows below.
    widget_->setMask(input);
    // Follows a change of the output's size or place; once the output is gone the last geometry
    // stays.
    if (screen_) widget_->setGeometry(screen_->geometry());
    if (!widget_->isVisible()) widget_->show();
}

}  // namespace zelvaro
