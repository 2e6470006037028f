#include "app/AppDelegate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <cstdlib>

#include "app/AccessibilityPermission.h"
#include "app/AppVersion.h"
#include "engine/SnappingEngine.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "overlay/LayoutEditor.h"
#include "platform/Console.h"
#include "platform/Platform.h"
#include "platform/qt/MessageBoxAlertPresenter.h"
#include "platform/qt/QtProcessStarter.h"
#include "tray/PanelServices.h"
#include "tray/StatusItemIcon.h"
#include "tray/TrayPopover.h"
#include "tray/TrayPopupView.h"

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
    if (QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &AppDelegate::applicationWillTerminate);
    }
}

AppDelegate::~AppDelegate() {
    // The program's delegate lives until the process ends; this matters for one that does
    // not, whose handlers must not outlive it.
    applicationWillTerminate();
    if (modifierFlagsMonitor_ && Platform::current().monitors != nullptr) {
        Platform::current().monitors->removeMonitor(*modifierFlagsMonitor_);
    }
}

ZelvaReady& AppDelegate::ready() const {
    return services_.ready != nullptr ? *services_.ready : ZelvaReady::shared();
}

void AppDelegate::applicationDidFinishLaunching() {
    // Under the preview renderer of the development tools nothing is set up.
    if (std::getenv("XCODE_RUNNING_FOR_PREVIEWS") != nullptr) {
        return;
    }
    // The settings first, so that their line comes first and everything after reads them.
    AppSettings::shared();
    // No taskbar entry and no menu bar: Zelvaro never shows a managed top-level window (the
    // popup and the overlays are unmanaged frameless windows), so there is nothing to switch
    // off.
    setupStatusItem();
    setupPopover();
    UserLayouts::shared().load();

    Platform& platform = Platform::current();
    AccessibilityPermission permission({
        platform.session,
        services_.alerts,
        services_.processes,
        services_.terminate,
        services_.programPath,
        services_.arguments,
    });
    if (permission.checkAccessibilityPermission() ==
        AccessibilityPermission::Outcome::relaunching) {
        return;
    }

    SnappingEngine::Dependencies engine = SnappingEngine::servicesOf(platform);
    engine.layouts = &UserLayouts::shared();
    engine.spacePreferences = &SpaceLayoutPreferences::shared();
    engine.selected = &ActualSelectedLayout::shared();
    engine.settings = &AppSettings::shared();
    engine.flags = &EngineFlags::shared();
    engine_ = std::make_unique<SnappingEngine>(engine);
    engine_->startWindowObservation();
    mouseUpMonitor_ = engine_->addMouseUpMonitor();
    SpaceLayoutPreferences::shared().startObservingSpaces();
    // Kept for the whole run: termination leaves it in place.
    modifierFlagsMonitor_ = engine_->addModifierFlagsMonitor();
    engine_->announceWindowObservation();
    ready().setReady(true);
}

void AppDelegate::applicationWillTerminate() {
    if (mouseUpMonitor_) {
        if (Platform::current().monitors != nullptr) {
            Platform::current().monitors->removeMonitor(*mouseUpMonitor_);
        }
        mouseUpMonitor_.reset();
    }
}

void AppDelegate::setupStatusItem() {
    statusItem_ = std::make_unique<QSystemTrayIcon>();
    statusItem_->setIcon(StatusItemIcon::make());
    statusItem_->setToolTip(QStringLiteral("Zelvaro"));
    connect(statusItem_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) togglePopover();
            });
    // Trays that only offer the icon's menu open the popup from there.
    trayMenu_ = std::make_unique<QMenu>();
    QAction* open = trayMenu_->addAction(QStringLiteral("Open Zelvaro"));
    connect(open, &QAction::triggered, this, [this] {
        if (popover_ && !popover_->isVisible()) togglePopover();
    });
    QAction* quit = trayMenu_->addAction(QStringLiteral("Quit Zelvaro"));
    connect(quit, &QAction::triggered, this, &AppDelegate::quitApp);
    statusItem_->setContextMenu(trayMenu_.get());
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Console::printLine(
            "No system tray is available: the Zelvaro icon shows once a tray is running.");
    }
    statusItem_->show();
}

void AppDelegate::setupPopover() {
    // Making the popup makes the layout store, the selection mirror and the per-desktop
    // preferences, which load their files.
    UserLayouts& layouts = UserLayouts::shared();
    ActualSelectedLayout& selected = ActualSelectedLayout::shared();
    SpaceLayoutPreferences& preferences = SpaceLayoutPreferences::shared();
    const Platform& platform = Platform::current();
    PanelServices panel;
    panel.layouts = &layouts;
    panel.selectedLayout = &selected;
    panel.settings = &AppSettings::shared();
    panel.flags = &EngineFlags::shared();
    panel.layoutForCurrentSpace = [&preferences] { return preferences.layoutForCurrentSpace(); };
    panel.setLayoutForCurrentSpace = [&preferences](const std::string& name) {
        preferences.setLayoutForCurrentSpace(name);
    };
    panel.toggleEditing =
        services_.toggleEditing ? services_.toggleEditing : [] { toggleEditing(); };
    panel.autostart = platform.autostart;
    panel.urls = platform.urls;
    panel.aboutPageAddress = aboutPageAddress();
    panel.appVersion = appVersion();
    panel.buildNumber = buildNumber();
    panel.quit = [this] { quitApp(); };
    auto* view = new TrayPopupView(ready(), "main", std::move(panel));
    popover_ = std::make_unique<TrayPopover>(view);
}

void AppDelegate::togglePopover() {
    if (!statusItem_ || !popover_) {
        return;
    }
    if (popover_->isVisible()) {
        popover_->close();
        return;
    }
    QRect anchor = statusItem_->geometry();
    if (!anchor.isValid() || anchor.isEmpty()) {
        // A StatusNotifierItem host does not tell where the icon is; the click was on it.
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    }
    popover_->showNextTo(anchor);
}

void AppDelegate::quitApp() { services_.terminate(); }

}  // namespace zelvaro
