#include "app/DesktopServices.h"

#include <QCoreApplication>

#include "model/LayoutSelection.h"
#include "overlay/LayoutWindow.h"
#include "overlay/views/QtOverlayViews.h"
#include "platform/DesktopBackend.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/QtWindowing.h"
#include "platform/qt/XdgAutostartEntry.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID ""
#endif

namespace zelvaro {

DesktopServices::DesktopServices() = default;
DesktopServices::~DesktopServices() = default;

std::unique_ptr<DesktopServices> DesktopServices::connect(DesktopSession& session,
                                                          std::string& error) {
    std::unique_ptr<DesktopServices> services(new DesktopServices());
    services->backend_ = session.connect(error);
    if (!services->backend_) return nullptr;
    Platform& platform = services->platform_;
    services->backend_->fill(platform);
    platform.windowing = services->backend_->windowing();
    if (platform.windowing == nullptr) {
        services->windowing_ =
            std::make_unique<QtWindowing>(services->backend_->nativeWindowLayer());
        // Zelvaro's windows are drawn translucent or shaped as the compositor comes and goes.
        services->windowing_->setCompositorRunning(services->backend_->compositorRunning());
        services->backend_->onCompositorChange(
            [windowing = services->windowing_.get()](bool running) {
                windowing->setCompositorRunning(running);
            });
        platform.windowing = services->windowing_.get();
    }
    services->views_ = std::make_unique<QtOverlayViews>();
    services->autostart_ = std::make_unique<XdgAutostartEntry>(
        QCoreApplication::applicationFilePath().toStdString(), ZELVARO_APP_ID);
    services->urls_ = std::make_unique<QtUrlOpener>();
    services->clock_ = std::make_unique<QtClock>();
    platform.autostart = services->autostart_.get();
    platform.urls = services->urls_.get();
    platform.clock = services->clock_.get();
    error.clear();
    return services;
}

void DesktopServices::install() {
    Platform::install(platform_);
    LayoutSelection::setSharedOverlayFactory(LayoutWindow::factory(
        *platform_.windowing, *views_, *platform_.screens, *platform_.pointer));
}

}  // namespace zelvaro
