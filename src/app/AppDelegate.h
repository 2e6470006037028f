#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ControlService.h"
#include "platform/GlobalEventMonitors.h"
#include "tray/PanelServices.h"

class QActionGroup;
class QMenu;
class QSystemTrayIcon;

namespace zelvaro {

class AlertPresenter;
class PanelWindow;
class ProcessStarter;
class SnappingEngine;
class TrayPopover;
class ZelvaReady;

// Starts and stops Zelvaro: the tray icon and its popup, the permission check, the window
// observation and the two global monitors that drive the snapping engine. With a tray its
// interface hangs off the tray icon; without one the control panel is an ordinary window,
// shown at start and whenever Zelvaro is started again.
class AppDelegate : public QObject {
    Q_OBJECT
  public:
    // What the delegate asks of the outside world; tests replace each one.
    struct Services {
        ZelvaReady* ready = nullptr;          // none: the process-wide flag
        AlertPresenter* alerts = nullptr;     // none: Qt message boxes
        ProcessStarter* processes = nullptr;  // none: QProcess
        std::function<void()> terminate;      // none: leave the event loop at once
        // The program's own executable (none: the running one) and its arguments.
        std::string programPath;
        std::vector<std::string> arguments;
        // The popup's pencil; none: opens and closes the current layout's editor windows.
        std::function<void()> toggleEditing;
        // Whether a tray shows the icon; none: asks Qt.
        std::function<bool()> trayAvailable;
    };

    AppDelegate();
    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; runs once the event loop has started.
    void launched();
    // Connected to the application's aboutToQuit.
    void quitting();
    void togglePopover();
    void quitApp();
    void setupStatusItem();
    void setupPopover();
    // The popup at the pointer when a tray shows the icon, else the panel window.
    void openPanel();

    // The operations of the command line and the session bus.
    ControlService::Handlers controlHandlers();
    std::pair<std::vector<std::string>, std::string> listLayouts();
    std::optional<ControlError> selectLayout(const std::string& name);
    std::optional<ControlError> snap(const std::string& target);

    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    TrayPopover* popover() const { return popover_.get(); }
    PanelWindow* panelWindow() const { return panelWindow_.get(); }
    QMenu* trayMenu() const { return trayMenu_.get(); }
    const std::optional<MonitorHandle>& mouseUpMonitor() const { return mouseUpMonitor_; }
    SnappingEngine* engine() const { return engine_.get(); }

  private:
    ZelvaReady& ready() const;
    bool trayAvailable() const;
    // The icon's menu: the panel, the layouts (the selected one checked) and Quit.
    void rebuildTrayMenu();
    // Makes the current layout's overlay ready for its first show, once the events being
    // handled now are done (many changes in a row make it ready once).
    void prepareCurrentOverlaySoon();

    Services services_;
    std::unique_ptr<AlertPresenter> ownAlerts_;
    std::unique_ptr<ProcessStarter> ownProcesses_;
    std::unique_ptr<QMenu> trayMenu_;
    QActionGroup* layoutGroup_ = nullptr;  // the menu's layouts; owned by the menu
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<TrayPopover> popover_;
    std::unique_ptr<PanelWindow> panelWindow_;
    // What the panel's pages, the tray menu and the bus work on; set by setupPopover.
    std::optional<PanelServices> panelServices_;
    // The panel was asked for before it was made.
    bool panelRequested_ = false;
    bool overlayPreparePending_ = false;
    std::optional<MonitorHandle> mouseUpMonitor_;
    // Only so that a delegate that goes away before the process leaves no handler behind.
    std::optional<MonitorHandle> modifierFlagsMonitor_;
    std::unique_ptr<SnappingEngine> engine_;
};

}  // namespace zelvaro
