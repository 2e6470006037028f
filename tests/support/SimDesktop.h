#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ActiveWindowSource.h"
#include "platform/AutostartEntry.h"
#include "platform/Clock.h"
#include "platform/DesktopSpaces.h"
#include "platform/GlobalEventMonitors.h"
#include "platform/Platform.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/SessionSupport.h"
#include "platform/UrlOpener.h"
#include "platform/WindowEventSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

// A desktop held in memory, scripted by tests: screens, a pointer with buttons and
// modifier keys, other applications' windows, desktops, a clock, and failures on demand.
// Like a real window server it reports the move that a request causes later, not inside
// the request: such notifications wait until flush() or the next scripted input. Only moves
// are reported; a window resized in place, as on X11, gives no notification.
class SimDesktop : public ScreenSource,
                   public PointerSource,
                   public WindowServer,
                   public WindowEventSource,
                   public GlobalEventMonitors,
                   public DesktopSpaces,
                   public AutostartEntry,
                   public UrlOpener,
                   public SessionSupport,
                   public Clock,
                   public ActiveWindowSource {
  public:
    struct WindowOptions {
        std::string title = "Window";
        std::string application = {};       // WindowServer::applicationName; empty: not known
        WindowErrorCode positionError = 0;  // nonzero: refuses to move, with this code
        WindowErrorCode sizeError = 0;      // nonzero: refuses to resize
        double widthIncrement = 0;          // sizes round down to multiples (terminals)
        // The number of a destroyed window, which X gives to a later window.
        std::optional<ClientWindow> reusedNumber = {};
    };

    struct SetFrameRequest {
        ClientWindow element;
        std::optional<Point> position;
        Size size;
    };

    SimDesktop();

    // A platform whose services (all but windowing) are this desktop.
    Platform platform();

    // Screen building: primary first. With no visible frame given it equals the frame.
    static Screen makeScreen(const std::string& id, Frame frame, std::optional<Frame> visible = {});
    void setScreens(std::vector<Screen> screens);
    // The screen with this index becomes the main screen; none means "no main screen".
    void setMainScreenIndex(std::optional<std::size_t> index);

    // Input.
    void movePointer(Point location);
    void pressButton();
    void releaseButton();                    // the mouse-up monitors run
    void setModifiers(ModifierFlags flags);  // the modifier monitors run when flags change
    void pressModifier(ModifierFlags flag) { setModifiers(modifiers_ | flag); }
    void releaseModifier(ModifierFlags flag) { setModifiers(modifiers_ & ~flag); }

    // Other applications' windows.
    ClientWindow createWindow(WindowRect bounds, WindowOptions options);
    ClientWindow createWindow(WindowRect bounds) { return createWindow(bounds, WindowOptions{}); }
    // An application opens a new normal window: made, then announced as opened.
    ClientWindow openWindow(WindowRect bounds, WindowOptions options);
    // The application moves its window: a window-moved notification follows.
    void moveWindow(ClientWindow element, Point position);
    // The user drags the window by its title bar: the button goes down, then for each step
    // the pointer and the window move by the same amount and a notification is delivered.
    // The button stays down; call releaseButton() to drop.
    void dragWindow(ClientWindow element, Point pointerStart,
                    const std::vector<Point>& pointerPath);
    void destroyWindow(ClientWindow element);
    std::optional<WindowRect> boundsOf(ClientWindow element) const;
    // Failures on demand: the window number, its bounds.
    void failWindowNumber(ClientWindow element, WindowErrorCode code);
    void failWindowInfo(ClientWindow element, bool fail);
    const std::vector<SetFrameRequest>& setFrameRequests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    // Delivers waiting notifications.
    void flush();
    // Simulates an application launched after observation began.
    void launchApplication(const std::string& description);

    // Desktops.
    void setSpace(std::optional<std::int64_t> space);
    // Clock.
    void setTime(double seconds) { time_ = seconds; }
    void advanceTime(double seconds) { time_ += seconds; }
    // Session support, autostart entry, addresses.
    void setSessionSupported(bool supported) { sessionSupported_ = supported; }
    void setWaylandSession(bool wayland) { waylandSession_ = wayland; }
    // The window the window manager names as active; none by default.
    void setActiveWindow(std::optional<ClientWindow> window) { active_ = window; }
    // The window counts as one of Zelvaro's own from now on.
    void markOwnWindow(ClientWindow window) { ownWindows_.insert(window.xid); }
    void setAutostartStatus(AutostartStatus status) { loginStatus_ = status; }
    void failAutostart(std::optional<std::string> error) { loginError_ = std::move(error); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    bool isObserving() const { return observing_; }
    std::size_t monitorCount() const { return mouseUpMonitors_.size() + flagMonitors_.size(); }

    // ScreenSource
    std::vector<Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override;
    void observeScreenChanges(std::function<void()> onChange) override;
    // PointerSource
    Point mouseLocation() const override { return pointer_; }
    MouseButtons pressedMouseButtons() const override { return buttons_; }
    ModifierFlags modifierFlags() const override { return modifiers_; }
    // WindowServer
    WindowNumberResult windowNumber(ClientWindow element) override;
    WindowBoundsResult windowBounds(ClientWindow element) override;
    SetFrameResult setFrame(ClientWindow element, const WindowRect& frame) override;
    WindowErrorCode setSize(ClientWindow element, Size size) override;
    std::string applicationName(ClientWindow element) override;
    // WindowEventSource
    void startObserving(Handlers handlers) override;
    std::vector<std::string> applicationNames() const override;
    // GlobalEventMonitors
    MonitorHandle addMouseUpMonitor(std::function<void()> onMouseUp) override;
    MonitorHandle addModifierFlagsMonitor(
        std::function<void(ModifierFlags)> onFlagsChanged) override;
    void removeMonitor(MonitorHandle handle) override;
    // DesktopSpaces
    std::optional<std::int64_t> currentSpaceId() const override { return space_; }
    std::optional<ClientWindow> activeWindow() override { return active_; }
    bool isOwnWindow(ClientWindow window) override { return ownWindows_.contains(window.xid); }
    void observeSpaceChanges(std::function<void()> onChange) override;
    // AutostartEntry
    AutostartStatus status() const override { return loginStatus_; }
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;
    // UrlOpener
    bool openUrl(const std::string& address) override;
    // SessionSupport
    bool isSupportedSession() override { return sessionSupported_; }
    bool isWaylandSession() override { return waylandSession_; }
    // Clock
    double now() const override { return time_; }

  private:
    struct SimWindow {
        WindowRect bounds;
        WindowOptions options;
        bool alive = true;
        std::optional<WindowErrorCode> numberError;
        bool failInfo = false;
    };

    SimWindow* find(ClientWindow element);
    const SimWindow* find(ClientWindow element) const;
    void notifyMoved(ClientWindow element);
    static WindowErrorCode applySize(SimWindow& window, Size size);

    std::vector<Screen> screens_;
    std::optional<std::size_t> mainIndex_ = 0;
    Point pointer_;
    MouseButtons buttons_ = 0;
    ModifierFlags modifiers_ = 0;
    std::map<std::uint32_t, SimWindow> windows_;
    std::uint32_t nextHandle_ = 0x400001;
    std::vector<SetFrameRequest> requests_;
    std::deque<ClientWindow> pendingMoves_;
    std::set<std::uint32_t> ownWindows_;
    bool observing_ = false;
    Handlers handlers_;
    std::map<MonitorHandle, std::function<void()>> mouseUpMonitors_;
    std::map<MonitorHandle, std::function<void(ModifierFlags)>> flagMonitors_;
    MonitorHandle nextMonitor_ = 1;
    std::vector<std::function<void()>> screenObservers_;
    std::vector<std::function<void()>> spaceObservers_;
    std::optional<std::int64_t> space_ = 1;
    double time_ = 1'000'000.0;
    bool sessionSupported_ = true;
    AutostartStatus loginStatus_ = AutostartStatus::notRegistered;
    std::optional<std::string> loginError_;
    std::vector<std::string> openedUrls_;
    std::optional<ClientWindow> active_;
    bool waylandSession_ = false;
};

}  // namespace zelvaro
