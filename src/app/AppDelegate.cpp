#include "app/AppDelegate.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/AccessibilityPermission.h"
#include "app/AppVersion.h"
#include "engine/SnappingEngine.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "platform/Console.h"
#include "platform/Platform.h"
#include "platform/qt/MessageBoxAlertPresenter.h"
#include "platform/qt/QtProcessStarter.h"
#include "tray/PanelServices.h"
#include "tray/PanelWindow.h"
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

bool AppDelegate::trayAvailable() const {
    return services_.trayAvailable ? services_.trayAvailable()
                                   : QSystemTrayIcon::isSystemTrayAvailable();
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
    setupStatusItem();
    setupPopover();
    LayoutSelection::shared().layouts().load();
    // Without a tray the panel is the only way in; a start that asked for it before the
    // panel existed is answered now.
    if (!trayAvailable() || panelRequested_) openPanel();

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

    engine_ = std::make_unique<SnappingEngine>(
        SnappingEngine::wiring(platform, LayoutSelection::shared(), AppSettings::shared()));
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
    rebuildTrayMenu();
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
    panelServices_ = panel;
    popover_ = std::make_unique<TrayPopover>(
        [this, panel = std::move(panel)] { return new TrayPopupView(ready(), "main", panel); });
    connect(&layouts, &UserLayouts::changed, this, &AppDelegate::rebuildTrayMenu);
    connect(&selected, &ActualSelectedLayout::selectedLayoutChanged, this,
            &AppDelegate::rebuildTrayMenu);
    rebuildTrayMenu();
}

void AppDelegate::rebuildTrayMenu() {
    if (!trayMenu_) return;
    // Later, not now: the action being triggered may be what changed the selection.
    for (QAction* action : trayMenu_->actions()) {
        trayMenu_->removeAction(action);
        action->deleteLater();
    }
    if (layoutGroup_ != nullptr) layoutGroup_->deleteLater();
    layoutGroup_ = nullptr;
    QAction* open = trayMenu_->addAction(QStringLiteral("Open Zelvaro"));
    connect(open, &QAction::triggered, this, [this] {
        if (popover_ && !popover_->isVisible()) togglePopover();
    });
    if (panelServices_) {
        trayMenu_->addSeparator();
        layoutGroup_ = new QActionGroup(trayMenu_.get());
        const std::string& selected = panelServices_->selectedLayout->selectedLayout();
        for (const auto& [name, layout] : panelServices_->layouts->layouts()) {
            QAction* choice = trayMenu_->addAction(QString::fromStdString(name));
            choice->setCheckable(true);
            choice->setChecked(name == selected);
            layoutGroup_->addAction(choice);
            connect(choice, &QAction::triggered, this,
                    [this, layoutName = name] { selectLayout(layoutName); });
        }
    }
    trayMenu_->addSeparator();
    QAction* quit = trayMenu_->addAction(QStringLiteral("Quit Zelvaro"));
    connect(quit, &QAction::triggered, this, &AppDelegate::quitApp);
}

void AppDelegate::openPanel() {
    if (!popover_ || !panelServices_) {
        panelRequested_ = true;
        return;
    }
    panelRequested_ = false;
    if (trayAvailable() && statusItem_ && statusItem_->isVisible()) {
        if (!popover_->isVisible()) popover_->showNextTo(QRect(QCursor::pos(), QSize(1, 1)));
        return;
    }
    if (!panelWindow_) {
        panelWindow_ =
            std::make_unique<PanelWindow>(new TrayPopupView(ready(), "main", *panelServices_));
    }
    panelWindow_->present();
}

ControlService::Handlers AppDelegate::controlHandlers() {
    ControlService::Handlers handlers;
    handlers.listLayouts = [this] { return listLayouts(); };
    handlers.selectLayout = [this](const std::string& name) { return selectLayout(name); };
    handlers.snap = [this](const std::string& target) { return snap(target); };
    handlers.openPanel = [this] { openPanel(); };
    handlers.quit = [this] { quitApp(); };
    return handlers;
}

std::pair<std::vector<std::string>, std::string> AppDelegate::listLayouts() {
    LayoutSelection& selection = LayoutSelection::shared();
    std::vector<std::string> names;
    for (const auto& [name, layout] : selection.layouts().layouts()) names.push_back(name);
    return {names, selection.pickedLayoutName()};
}

std::optional<ControlError> AppDelegate::selectLayout(const std::string& name) {
    if (!panelServices_) return ControlError{"Starting", "Zelvaro is still starting."};
    if (!panelServices_->layouts->layouts().contains(name)) {
        return ControlError{"UnknownLayout", "There is no layout named \"" + name + "\"."};
    }
    panelServices_->selection->choose(name);
    return std::nullopt;
}

std::optional<ControlError> AppDelegate::snap(const std::string& target) {
    if (!engine_) return ControlError{"Starting", "Zelvaro is still starting."};
    SectionSnapTarget parsed;
    if (target == "next") {
        parsed = SectionSnapTarget::next();
    } else if (target == "previous") {
        parsed = SectionSnapTarget::previous();
    } else {
        std::size_t used = 0;
        unsigned long number = 0;
        try {
            number = std::stoul(target, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != target.size() || number == 0 || target.front() == '+') {
            return ControlError{"InvalidTarget",
                                "A section number from 1, \"next\" or \"previous\" is needed, "
                                "not '" +
                                    target + "'."};
        }
        parsed = SectionSnapTarget::section(number);
    }
    const SectionSnapper::Result result = engine_->snapActiveWindow(parsed);
    const std::string layout = "\"" + result.layoutName + "\"";
    switch (result.outcome) {
        case SectionSnapper::Outcome::snapped:
            return std::nullopt;
        case SectionSnapper::Outcome::noActiveWindow:
            return ControlError{"NoActiveWindow", "No window is active."};
        case SectionSnapper::Outcome::ownWindow:
            return ControlError{"OwnWindow",
                                "The active window is Zelvaro's own; Zelvaro does not snap its "
                                "own windows."};
        case SectionSnapper::Outcome::noSuchSection:
            if (result.sectionCount == 0) {
                return ControlError{"NoSuchSection", "The layout " + layout + " has no sections."};
            }
            return ControlError{"NoSuchSection", "The layout " + layout + " has no section " +
                                                     std::to_string(result.sectionNumber) +
                                                     "; it has " +
                                                     std::to_string(result.sectionCount) + "."};
        case SectionSnapper::Outcome::offScreen:
            return ControlError{"OffScreen", "Section " + std::to_string(result.sectionNumber) +
                                                 " of the layout " + layout +
                                                 " lies off the screens or is too small to hold "
                                                 "a window."};
    }
    return std::nullopt;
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
