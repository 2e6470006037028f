#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ControlService.h"
#include "platform/GlobalEventMonitors.h"
#include "tray/PanelServices.h"

namespace zelvaro {

class AlertPresenter;
class ControlOperations;
class ProcessStarter;
class SnappingEngine;
class TrayController;
class ZelvaReady;

// Starts and stops Zelvaro, in order: the tray icon and its popup (TrayController), both
// data files, the session check, the window observation and the two global monitors that
// drive the snapping engine, then the ready line. The operations of the command line and the
// session bus are ControlOperations'.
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
        // How long the launch waits for a tray before it opens the panel window instead;
        // none: not at all.
        std::chrono::milliseconds trayWaitAtLaunch{0};
    };
    // At login the session starts the tray beside Zelvaro, often a second or two later.
    static constexpr std::chrono::milliseconds trayWaitAtLogin{10000};

    AppDelegate();
    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; runs once the event loop has started.
    void launched();
    // Connected to the application's aboutToQuit.
    void quitting();
    void quitApp();

    // The operations of the command line and the session bus.
    ControlService::Handlers controlHandlers();

    TrayController& tray() const { return *tray_; }
    ControlOperations& operations() const { return *operations_; }
    const std::optional<MonitorHandle>& mouseUpMonitor() const { return mouseUpMonitor_; }
    SnappingEngine* engine() const { return engine_.get(); }

  private:
    ZelvaReady& ready() const;
    // What the popup's pages work on: the process-wide objects and the program's services.
    PanelServices panelServices();
    // Makes the current layout's overlay ready for its first show, once the events being
    // handled now are done (many changes in a row make it ready once).
    void prepareCurrentOverlaySoon();

    Services services_;
    std::unique_ptr<AlertPresenter> ownAlerts_;
    std::unique_ptr<ProcessStarter> ownProcesses_;
    std::unique_ptr<TrayController> tray_;
    std::unique_ptr<ControlOperations> operations_;
    bool overlayPreparePending_ = false;
    std::optional<MonitorHandle> mouseUpMonitor_;
    // Only so that a delegate that goes away before the process leaves no handler behind.
    std::optional<MonitorHandle> modifierFlagsMonitor_;
    std::unique_ptr<SnappingEngine> engine_;
};

}  // namespace zelvaro
