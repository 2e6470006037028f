#include "app/DesktopServices.h"

#include <QGuiApplication>
#include <cstdlib>

#include "model/LayoutSelection.h"
#include "overlay/LayoutWindow.h"
#include "overlay/views/QtOverlayViews.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/QtWindowing.h"
#include "platform/qt/XdgAutostartEntry.h"
#include "platform/x11/X11ActiveWindow.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11CompositorWatch.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID ""
#endif

namespace zelvaro {

DesktopServices::DesktopServices() = default;
DesktopServices::~DesktopServices() = default;

std::unique_ptr<DesktopServices> DesktopServices::connect(std::string& error) {
    std::unique_ptr<DesktopServices> services(new DesktopServices());
    services->backend_ = std::make_unique<X11Backend>(nullptr, qGuiApp->devicePixelRatio());
    if (!services->backend_->isConnected()) {
        const char* display = std::getenv("DISPLAY");
        error =
            std::string("Zelvaro needs an X11 session, and it cannot connect to the X display \"") +
            (display != nullptr ? display : "") + "\".";
        return nullptr;
    }
    services->windowing_ = std::make_unique<QtWindowing>();
    // Zelvaro's windows are drawn translucent or shaped as the compositor comes and goes.
    X11CompositorWatch& compositor = services->backend_->compositor();
    services->windowing_->setCompositorRunning(compositor.isRunning());
    compositor.onChange([windowing = services->windowing_.get()](bool running) {
        windowing->setCompositorRunning(running);
    });
    services->views_ = std::make_unique<QtOverlayViews>();
    services->autostart_ = std::make_unique<XdgAutostartEntry>(
        QCoreApplication::applicationFilePath().toStdString(), ZELVARO_APP_ID);
    services->urls_ = std::make_unique<QtUrlOpener>();
    services->clock_ = std::make_unique<QtClock>();
    services->activeWindow_ = std::make_unique<X11ActiveWindow>(services->backend_->connection());
    Platform& platform = services->platform_;
    services->backend_->fill(platform);
    platform.windowing = services->windowing_.get();
    platform.autostart = services->autostart_.get();
    platform.urls = services->urls_.get();
    platform.clock = services->clock_.get();
    platform.activeWindow = services->activeWindow_.get();
    error.clear();
    return services;
}

void DesktopServices::install() {
    Platform::install(platform_);
    LayoutSelection::setSharedOverlayFactory(
        LayoutWindow::factory(*windowing_, *views_, *platform_.screens, *platform_.pointer));
}

}  // namespace zelvaro
