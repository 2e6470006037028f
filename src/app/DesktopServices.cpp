/*
 * Assembles the platform services for the connected desktop session and owns them for the rest of
 * the run. connect() lets the session's backend fill the platform first, then picks the windowing
 * layer and the matching overlay views, and finally adds the Qt and D-Bus services. The Platform
 * holds plain pointers to objects owned here or by the backend, so this object must outlive their
 * users. install() comes after a successful connect() and publishes the result process-wide.
 */
#include "app/DesktopServices.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include "model/LayoutSelection.h"
#include "overlay/LayoutWindow.h"
#include "overlay/views/QtOverlayViews.h"
#include "platform/DesktopBackend.h"
#include "platform/SectionFigure.h"
#include "platform/qt/DBusUserNotifier.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/QtWindowing.h"
#include "platform/qt/XdgAutostartEntry.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID ""
#endif

namespace zelvaro {

namespace {

// Where the backend's compositor draws the overlay, a section's view is only its number and
// highlight for that windowing; the editor's views stay Qt's.
class FigureOverlayViews : public OverlayViews {
  public:
    // Both callbacks hold the shared state, which keeps it alive as long as the figure keeps them.
    // One reads the highlight when asked; the other registers the function to run when it changes.
    std::unique_ptr<WindowContent> sectionView(int number,
                                               std::shared_ptr<SectionViewState> state) override {
        return std::make_unique<SectionFigure>(
            number, [state] { return state->highlighted(); },
            [state](std::function<void()> onChange) { state->setOnChange(std::move(onChange)); });
    }
    std::unique_ptr<WindowContent> editorSectionView(int number, std::function<void()> onDelete,
                                                     EditorActions actions) override {
        return qt_.editorSectionView(number, std::move(onDelete), std::move(actions));
    }
    std::unique_ptr<WindowContent> editorBar(EditorActions actions) override {
        return qt_.editorBar(std::move(actions));
    }

  private:
    QtOverlayViews qt_;
};

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares the owned
// types, and unique_ptr needs them complete to delete them.
DesktopServices::DesktopServices() = default;
DesktopServices::~DesktopServices() = default;

std::unique_ptr<DesktopServices> DesktopServices::connect(DesktopSession& session,
                                                          std::string& error) {
    // Plain new, since the constructor is private and make_unique could not reach it.
    std::unique_ptr<DesktopServices> services(new DesktopServices());
    services->backend_ = session.connect(error);
    // `error` is left as the session's connect set it, for the caller to show.
    if (!services->backend_) return nullptr;
    Platform& platform = services->platform_;
    // Runs before the assignments below, so the services set there stand whatever the backend
    // filled in.
    services->backend_->fill(platform);
    platform.windowing = services->backend_->windowing();
    // Three cases: the backend makes windows that can host Qt views, it makes windows that take
    // only figures, or it makes none and Qt's own windowing is used. The views must suit the
    // windowing, so both are chosen together.
    if (platform.windowing != nullptr && services->backend_->windowingHostsQtViews()) {
        services->views_ = std::make_unique<QtOverlayViews>();
    } else if (platform.windowing != nullptr) {
        services->views_ = std::make_unique<FigureOverlayViews>();
    } else {
        services->views_ = std::make_unique<QtOverlayViews>();
        services->windowing_ =
            std::make_unique<QtWindowing>(services->backend_->nativeWindowLayer());
        // Zelvaro's windows are drawn translucent or shaped as the compositor comes and goes.
        services->windowing_->setCompositorRunning(services->backend_->compositorRunning());
        // The handler holds a bare pointer, which stays valid when the unique_ptr to the services
        // is handed to the caller, but only while windowing_ lives. The state was set once just
        // above because this reports later changes.
        services->backend_->onCompositorChange(
            [windowing = services->windowing_.get()](bool running) {
                windowing->setCompositorRunning(running);
            });
        platform.windowing = services->windowing_.get();
    }
    // Uses the path of the running executable, which Qt can give only once the application object
    // exists.
    services->autostart_ = std::make_unique<XdgAutostartEntry>(
        QCoreApplication::applicationFilePath().toStdString(), ZELVARO_APP_ID);
    services->urls_ = std::make_unique<QtUrlOpener>();
    services->clock_ = std::make_unique<QtClock>();
    platform.autostart = services->autostart_.get();
    platform.urls = services->urls_.get();
    platform.clock = services->clock_.get();
    services->notifier_ =
        std::make_unique<DBusUserNotifier>(QDBusConnection::sessionBus(), ZELVARO_APP_ID);
    platform.notifier = services->notifier_.get();
    // Anything the session wrote to `error` on the way to success is dropped, so text there goes
    // with a null result.
    error.clear();
    return services;
}

// backend_ is set in any object that connect() returned, so it needs no check here.
void DesktopServices::onTrayHostChange(std::function<void(bool running)> handler) {
    backend_->onTrayHostChange(std::move(handler));
}

// The factory is given references, not pointers, so windowing, screens and pointer must all be set
// by now. connect() sees to the windowing; the other two depend on the backend's fill().
void DesktopServices::install() {
    Platform::install(platform_);
    LayoutSelection::setSharedOverlayFactory(LayoutWindow::factory(
        *platform_.windowing, *views_, *platform_.screens, *platform_.pointer));
}

}  // namespace zelvaro
