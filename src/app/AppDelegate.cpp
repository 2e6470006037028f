#include "app/AppDelegate.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AccessibilityPermission.h"
#include "app/AppVersion.h"
#include "app/ControlOperations.h"
#include "engine/SnappingEngine.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/RememberedSections.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "platform/Platform.h"
#include "platform/qt/MessageBoxAlertPresenter.h"
#include "platform/qt/QtProcessStarter.h"
#include "tray/PanelServices.h"
#include "tray/TrayController.h"

namespace zelvaro {

AppDelegate::AppDelegate() : AppDelegate(Services{}) {}

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (services_.alerts == nullptr) {
        ownAlerts_ = std::make_unique<MessageBoxAlertPresenter>();
        services_.alerts = ownAlerts_.get();
    }
    if (services_.processes == nullptr) {
        ownProcesses_ = std::make_unique<QtProcessStarter>();
        services_.processes = ownProcesses_.get();
    }
    if (!services_.terminate) {
        services_.terminate = [] { QCoreApplication::exit(0); };
    }
    if (services_.programPath.empty() && QCoreApplication::instance() != nullptr) {
        services_.programPath = QCoreApplication::applicationFilePath().toStdString();
    }
    tray_ = std::make_unique<TrayController>(
        ready(), [this] { quitApp(); }, services_.trayAvailable);
    operations_ = std::make_unique<ControlOperations>(*tray_, [this] { quitApp(); });
    if (QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &AppDelegate::quitting);
    }
}

AppDelegate::~AppDelegate() {
    // The program's delegate lives until the process ends; this matters for one that does
    // not, whose handlers must not outlive it.
    quitting();
    if (modifierFlagsMonitor_ && Platform::current().monitors != nullptr) {
        Platform::current().monitors->removeMonitor(*modifierFlagsMonitor_);
    }
}

ZelvaReady& AppDelegate::ready() const {
    return services_.ready != nullptr ? *services_.ready : ZelvaReady::shared();
}

void AppDelegate::launched() {
    // Under the preview renderer of the development tools nothing is set up.
    if (std::getenv("XCODE_RUNNING_FOR_PREVIEWS") != nullptr) {
        return;
    }
    // The settings first, so that their line comes first and everything after reads them.
    AppSettings::shared();
    // No menu bar: the popup and the overlays are unmanaged frameless windows; only the
    // panel window of a desktop without a tray is a managed one, in the taskbar on purpose.
    tray_->setupStatusItem();
    tray_->setupPopover(panelServices());
    LayoutSelection::shared().layouts().load();
    // Reading the data files built and dropped a parse tree as large as many times the files;
    // glibc keeps such memory in the process unless asked to give it back.
    ::malloc_trim(0);
    tray_->openPanelAtLaunch(services_.trayWaitAtLaunch);

    Platform& platform = Platform::current();
    AccessibilityPermission permission({
        platform.session,
        services_.alerts,
        services_.processes,
        services_.terminate,
        services_.programPath,
        services_.arguments,
    });
    if (permission.checkAccessibilityPermission() != AccessibilityPermission::Outcome::goOn) {
        return;
    }

    SnappingEngine::Dependencies engine =
        SnappingEngine::wiring(platform, LayoutSelection::shared(), AppSettings::shared());
    engine.remembered = &RememberedSections::shared();
    engine_ = std::make_unique<SnappingEngine>(engine);
    operations_->setEngine(engine_.get());
    engine_->startWindowObservation();
    mouseUpMonitor_ = engine_->addMouseUpMonitor();
    LayoutSelection::shared().startObservingDesktops();
    // Kept for the whole run: termination leaves it in place.
    modifierFlagsMonitor_ = engine_->addModifierFlagsMonitor();
    engine_->announceWindowObservation();
    ready().setReady(true);
    // Made ahead, the overlay's first show only maps windows; made at the key, it took a good
    // part of a second for a large layout. Again whenever another layout becomes current.
    connect(&LayoutSelection::shared().layouts(), &UserLayouts::changed, this,
            &AppDelegate::prepareCurrentOverlaySoon);
    // Another space between sections gives the overlay's windows other sizes.
    connect(&AppSettings::shared(), &AppSettings::sectionSpacingChanged, this,
            &AppDelegate::prepareCurrentOverlaySoon);
    prepareCurrentOverlaySoon();
}

void AppDelegate::prepareCurrentOverlaySoon() {
    if (overlayPreparePending_) return;
    overlayPreparePending_ = true;
    QTimer::singleShot(0, this, [this] {
        overlayPreparePending_ = false;
        const auto layout = LayoutSelection::shared().currentLayout();
        if (layout && layout->layoutWindow) layout->layoutWindow->prepare();
    });
}

void AppDelegate::quitting() {
    if (mouseUpMonitor_) {
        if (Platform::current().monitors != nullptr) {
            Platform::current().monitors->removeMonitor(*mouseUpMonitor_);
        }
        mouseUpMonitor_.reset();
    }
}

PanelServices AppDelegate::panelServices() {
    // Making the popup makes the layout store, the selection mirror and the per-desktop
    // preferences, which load their files.
    LayoutSelection& selection = LayoutSelection::shared();
    UserLayouts& layouts = selection.layouts();
    ActualSelectedLayout& selected = selection.selected();
    const Platform& platform = Platform::current();
    PanelServices panel;
    panel.layouts = &layouts;
    panel.selectedLayout = &selected;
    panel.settings = &AppSettings::shared();
    panel.selection = &selection;
    panel.layoutForCurrentSpace = [&selection] {
        return selection.preferences().layoutForCurrentSpace();
    };
    panel.toggleEditing = services_.toggleEditing ? services_.toggleEditing
                                                  : [&selection] { selection.toggleEditor(); };
    panel.autostart = platform.autostart;
    panel.urls = platform.urls;
    panel.aboutPageAddress = aboutPageAddress();
    panel.appVersion = appVersion();
    panel.buildNumber = buildNumber();
    panel.quit = [this] { quitApp(); };
    panel.runningApplications = [] {
        const Platform& current = Platform::current();
        return current.windowEvents != nullptr ? current.windowEvents->applicationNames()
                                               : std::vector<std::string>{};
    };
    return panel;
}

ControlService::Handlers AppDelegate::controlHandlers() {
    ControlService::Handlers handlers = operations_->handlers();
    handlers.followLayouts = [this](QObject* context, const std::function<void()>& changed) {
        // From the end of the launch: the layouts are read then, and reading them earlier
        // would make the store before the settings.
        auto follow = [context, changed] {
            LayoutSelection& selection = LayoutSelection::shared();
            connect(&selection.layouts(), &UserLayouts::changed, context, changed);
            connect(&selection.selected(), &ActualSelectedLayout::selectedLayoutChanged, context,
                    changed);
            changed();
        };
        if (ready().isReady()) {
            follow();
            return;
        }
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            connect(&ready(), &ZelvaReady::isReadyChanged, context, [this, connection, follow] {
                if (!ready().isReady()) return;
                disconnect(*connection);
                follow();
            });
    };
    return handlers;
}

void AppDelegate::quitApp() { services_.terminate(); }

}  // namespace zelvaro
