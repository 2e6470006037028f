/*
 * Decides how the user reaches the panel: through the tray icon's popup or menu, or through an
 * ordinary window when there is no tray. setupStatusItem() and setupPopover() build the parts, and
 * the entry points check which of them exist before acting. A request that comes before the popup
 * is kept in panelRequested_ and answered by openPanelAtLaunch(), which therefore has to follow
 * setupPopover(). The tray menu is thrown away and built anew on each change of the layouts or the
 * selection.
 */
#include "tray/TrayController.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <algorithm>
#include <string>
#include <vector>

#include "model/ActualSelectedLayout.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "platform/Console.h"
#include "tray/PanelWindow.h"
#include "tray/StatusItemIcon.h"
#include "tray/TrayPopover.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {

TrayController::TrayController(ZelvaReady& ready, std::function<void()> quit,
                               std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent),
      ready_(ready),
      quit_(std::move(quit)),
      trayAvailable_(std::move(trayAvailable)) {}

// Defined here because the header only forward-declares the types its unique_ptr members hold, and
// deleting them needs the full types.
TrayController::~TrayController() = default;

bool TrayController::trayAvailable() const {
    return trayAvailable_ ? trayAvailable_() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayController::setupStatusItem() {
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
    // Called with or without a tray, since Qt puts the icon up once one appears. isVisible() is
    // therefore true even with no tray, which is why openPanel() asks trayAvailable() as well.
    statusItem_->show();
}

void TrayController::setupPopover(PanelServices services) {
    panelServices_ = services;
    popover_ = std::make_unique<TrayPopover>(
        [this, panel = std::move(services)] { return new TrayPopupView(ready_, "main", panel); });
    connect(panelServices_->layouts, &UserLayouts::changed, this, &TrayController::rebuildTrayMenu);
    connect(panelServices_->selectedLayout, &ActualSelectedLayout::selectedLayoutChanged, this,
            &TrayController::rebuildTrayMenu);
    // Adds the layouts to a menu that setupStatusItem() built without them. With no menu yet this
    // does nothing, and setupStatusItem() builds the full one later.
    rebuildTrayMenu();
}

void TrayController::rebuildTrayMenu() {
    if (!trayMenu_) return;
    // Later, not now: the action being triggered may be what changed the selection.
    for (QAction* action : trayMenu_->actions()) {
        trayMenu_->removeAction(action);
        action->deleteLater();
    }
    if (layoutGroup_ != nullptr) layoutGroup_->deleteLater();
    // The old group dies later, so the pointer is cleared now; a rebuild without services would
    // otherwise leave it dangling.
    layoutGroup_ = nullptr;
    QAction* open = trayMenu_->addAction(tr("Open Zelvaro"));
    connect(open, &QAction::triggered, this, [this] {
        // Unlike a click on the icon, this entry does not close an open popup; it toggles only
        // when the popup is hidden.
        if (popover_ && !popover_->isVisible()) togglePopover();
    });
    if (panelServices_) {
        trayMenu_->addSeparator();
        layoutGroup_ = new QActionGroup(trayMenu_.get());
        const std::string& selected = panelServices_->selectedLayout->selectedLayout();
        const auto& all = panelServices_->layouts->layouts();
        // Qt adds an action to a menu and a group in time linear in the actions already
        // there: a menu of every layout made a start with 100,000 of them take seconds and
        // hundreds of megabytes. The first ones, and the selected one, are enough for a menu.
        std::vector<std::string> names;
        for (const auto& [name, layout] : all) {
            if (names.size() == trayMenuLayouts) break;
            names.push_back(name);
        }
        // Worked out before the selected layout is appended. With 100 layouts and the 70th
        // selected, the menu names the first 40 and the 70th, then offers the rest through the
        // last entry.
        const bool more = all.size() > names.size();
        if (more && all.contains(selected) &&
            std::find(names.begin(), names.end(), selected) == names.end()) {
            names.push_back(selected);
        }
        for (const std::string& name : names) {
            QAction* choice = trayMenu_->addAction(QString::fromStdString(name));
            choice->setCheckable(true);
            choice->setChecked(name == selected);
            layoutGroup_->addAction(choice);
            connect(choice, &QAction::triggered, this, [this, layoutName = name] {
                // The name is a copy held by the entry, so the layout may be gone by the time it
                // is triggered; then nothing is chosen.
                if (panelServices_->layouts->layouts().contains(layoutName)) {
                    panelServices_->selection->choose(layoutName);
                }
            });
        }
        if (more) {
            QAction* rest = trayMenu_->addAction(tr("More Layouts…"));
            connect(rest, &QAction::triggered, this, [this] {
                if (popover_ && !popover_->isVisible()) togglePopover();
            });
        }
    }
    trayMenu_->addSeparator();
    QAction* quit = trayMenu_->addAction(tr("Quit Zelvaro"));
    connect(quit, &QAction::triggered, this, [this] { quit_(); });
}

void TrayController::openPanel() {
    if (!popover_ || !panelServices_) {
        panelRequested_ = true;
        return;
    }
    panelRequested_ = false;
    // An open panel window takes precedence over the popup, so the two are not opened side by
    // side.
    const bool panelWindowShown = panelWindow_ && panelWindow_->isVisible();
    if (!panelWindowShown && trayAvailable() && statusItem_ && statusItem_->isVisible()) {
        if (!popover_->isVisible()) popover_->showNextTo(QRect(QCursor::pos(), QSize(1, 1)));
        return;
    }
    // Made on first need and kept: closing the window only hides it, and a later call presents the
    // same one again.
    if (!panelWindow_) {
        panelWindow_ =
            std::make_unique<PanelWindow>(new TrayPopupView(ready_, "main", *panelServices_));
    }
    panelWindow_->present();
}

void TrayController::openPanelAtLaunch(std::chrono::milliseconds trayWait) {
    // An earlier request is answered at once, whatever the wait. Without one, the panel opens
    // right away only if there is no tray and no time to wait for it.
    if (panelRequested_ || (!trayAvailable() && trayWait.count() <= 0)) {
        openPanel();
        return;
    }
    if (trayAvailable()) return;
    trayDeadline_ = QDeadlineTimer(trayWait);
    trayWatch_.setInterval(std::chrono::milliseconds(250));
    connect(&trayWatch_, &QTimer::timeout, this, [this] {
        // The tray is checked before the deadline, so one found on the last tick still wins. With
        // a wait of 1000 ms the checks come about every 250 ms, and the panel opens at the first
        // one that finds the time used up.
        if (trayAvailable()) {
            trayWatch_.stop();
        } else if (trayDeadline_.hasExpired()) {
            trayWatch_.stop();
            openPanel();
        }
    });
    trayWatch_.start();
}

void TrayController::trayHostAppeared() {
    if (!panelWindow_ || !panelWindow_->isVisible() || panelWindow_->movedByUser()) return;
    panelWindow_->close();
}

void TrayController::togglePopover() {
    if (!statusItem_ || !popover_) {
        return;
    }
    // Checked before the popup, so a click on the icon raises the open panel window instead of
    // adding a popup beside it.
    if (panelWindow_ && panelWindow_->isVisible()) {
        panelWindow_->present();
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

}  // namespace zelvaro
