#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "tray/PanelServices.h"

class QActionGroup;
class QMenu;
class QSystemTrayIcon;

namespace zelvaro {

class PanelWindow;
class TrayPopover;
class ZelvaReady;

// The way into Zelvaro: the tray icon, its menu and the popup hung off the icon; where no
// tray shows the icon, the same view in an ordinary panel window. The icon comes first, at
// the very start; the popup once the pages have what they work on.
class TrayController : public QObject {
    Q_OBJECT
  public:
    // `quit` is the menu's Quit; `trayAvailable` tells whether a tray shows the icon (none:
    // asks Qt).
    TrayController(ZelvaReady& ready, std::function<void()> quit,
                   std::function<bool()> trayAvailable = {}, QObject* parent = nullptr);
    ~TrayController() override;
    TrayController(const TrayController&) = delete;
    TrayController& operator=(const TrayController&) = delete;

    // The icon and its menu (the panel and Quit until the popup is set up).
    void setupStatusItem();
    // The popup, made hidden, and the layouts in the icon's menu, which from now on follows
    // the store and the selection.
    void setupPopover(PanelServices services);
    void togglePopover();
    // The popup at the pointer when a tray shows the icon, else the panel window. Asked for
    // before the popup is set up, it opens with openPanelAtLaunch.
    void openPanel();
    // Without a tray the panel is the only way in; a start that asked for it before the
    // panel existed is answered now. With a `trayWait`, a tray that comes up within it
    // (at login the session starts it beside Zelvaro) shows the icon and no panel opens.
    void openPanelAtLaunch(std::chrono::milliseconds trayWait = std::chrono::milliseconds(0));
    // A tray started after Zelvaro and shows the icon now: the panel window, open because
    // there was none, closes unless the user has moved it. Never both: while the panel
    // window is open it is the panel, and the icon brings it to the front.
    void trayHostAppeared();
    bool trayAvailable() const;
    // The launch is still waiting for a tray before it opens the panel.
    bool waitingForTray() const { return trayWatch_.isActive(); }

    // What the pages work on; none until the popup is set up.
    PanelServices* panelServices() { return panelServices_ ? &*panelServices_ : nullptr; }
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    TrayPopover* popover() const { return popover_.get(); }
    PanelWindow* panelWindow() const { return panelWindow_.get(); }
    QMenu* trayMenu() const { return trayMenu_.get(); }
    // The most layouts the tray menu names (and the selected one); the rest are in the
    // panel, which its last entry opens.
    static constexpr std::size_t trayMenuLayouts = 40;

  private:
    // The icon's menu: the panel, the layouts (the selected one checked) and Quit.
    void rebuildTrayMenu();

    ZelvaReady& ready_;
    std::function<void()> quit_;
    std::function<bool()> trayAvailable_;
    std::unique_ptr<QMenu> trayMenu_;
    QActionGroup* layoutGroup_ = nullptr;  // the menu's layouts; owned by the menu
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<TrayPopover> popover_;
    std::unique_ptr<PanelWindow> panelWindow_;
    std::optional<PanelServices> panelServices_;
    // The panel was asked for before it was made.
    bool panelRequested_ = false;
    // Asks for the tray while the launch waits for one: Qt tells of no tray that comes up.
    QTimer trayWatch_;
    QDeadlineTimer trayDeadline_;
};

}  // namespace zelvaro
