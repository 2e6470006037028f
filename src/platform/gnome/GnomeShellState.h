#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/Geometry.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/WindowServer.h"

namespace zelvaro {

// A window as the shell's extension reports it; `frame` is its outer frame without shadows.
struct GnomeWindow {
    std::uint64_t id = 0;
    DeviceRect frame;
    std::uint32_t pid = 0;
    std::string wmClass;
    std::string title;
};

struct GnomeMonitor {
    DeviceRect frame;
    DeviceRect workArea;
    double scale = 1.0;
    // What the monitor is and where it is plugged in; empty where unknown.
    std::string edid;
    std::string connector;
};

// What the shell last reported, and the conversions between its coordinates (logical
// pixels from the top-left of the whole stage, y down) and Zelvaro's. Zelvaro's points are
// the shell's logical pixels, whatever a monitor's scale. Free of D-Bus so that it is
// tested alone.
class GnomeShellState {
  public:
    // Clutter.ModifierType bits the extension passes on.
    static constexpr std::uint32_t shellShift = 1u << 0;
    static constexpr std::uint32_t shellControl = 1u << 2;
    static constexpr std::uint32_t shellAlt = 1u << 3;
    static constexpr std::uint32_t shellMod4 = 1u << 6;
    static constexpr std::uint32_t shellButton1 = 1u << 8;
    static constexpr std::uint32_t shellSuper = 1u << 26;

    static ModifierFlags modifierFlagsFromShell(std::uint32_t mask);
    static MouseButtons buttonsFromShell(std::uint32_t mask);
    // Zelvaro names a window by 32 bits; Mutter's ids count up from a 64-bit start, so
    // their low half tells the windows of a session apart.
    static ClientWindow clientWindow(std::uint64_t id);

    void setMonitors(std::vector<GnomeMonitor> monitors, int primary);
    const std::vector<GnomeMonitor>& monitors() const { return monitors_; }
    // Primary first, then the others in the shell's order.
    std::vector<Screen> screens() const;
    // The screen holding the centre of the focused window, else the primary.
    std::optional<Screen> mainScreen() const;
    // The shell's index of the monitor a screen stands for; none when it is gone.
    std::optional<int> monitorIndex(const Screen& screen) const;

    void clearWindows();
    // Whether the window is new to this state.
    bool addWindow(const GnomeWindow& window);
    // Whether the window is known.
    bool changeWindow(std::uint64_t id, const DeviceRect& frame);
    // Whether the window is known.
    bool setWindowClass(std::uint64_t id, const std::string& wmClass);
    std::optional<GnomeWindow> removeWindow(std::uint64_t id);
    const GnomeWindow* window(ClientWindow window) const;
    std::vector<GnomeWindow> windows() const;
    // Whether no window of this process was seen before; records it.
    bool isNewProcess(std::uint32_t pid);

    void setFocusedWindow(std::uint64_t id) { focused_ = id; }
    std::optional<ClientWindow> focusedWindow() const;

    void setWorkspace(int index) { workspace_ = index; }
    std::optional<std::int64_t> workspace() const;

    void setPointer(std::int32_t x, std::int32_t y, std::uint32_t modifiers);
    void setModifiers(std::uint32_t modifiers) { modifiers_ = modifiers; }
    Point mouseLocation() const;
    // The pointer in the shell's coordinates.
    DevicePoint pointer() const { return pointer_; }
    ModifierFlags modifierFlags() const { return modifierFlagsFromShell(modifiers_); }
    // The Clutter.ModifierType mask last read, Shift and the buttons among them.
    std::uint32_t modifierMask() const { return modifiers_; }
    MouseButtons pressedMouseButtons() const { return buttonsFromShell(modifiers_); }

    CoordinateSpace coordinateSpace() const;
    WindowRect toWindowRect(const DeviceRect& shellRect) const;
    DeviceRect fromWindowRect(const WindowRect& rect) const;
    Frame toFrame(const DeviceRect& shellRect) const;
    DeviceRect fromFrame(const Frame& frame) const;

  private:
    DeviceRect primaryFrame() const;
    Screen screen(std::size_t index) const;

    std::vector<GnomeMonitor> monitors_;
    int primary_ = 0;
    std::map<std::uint32_t, GnomeWindow> windows_;
    std::set<std::uint32_t> processes_;
    std::uint64_t focused_ = 0;
    std::optional<int> workspace_;
    DevicePoint pointer_;
    std::uint32_t modifiers_ = 0;
};

}  // namespace zelvaro
