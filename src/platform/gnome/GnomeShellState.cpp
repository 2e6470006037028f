/*
 * Keeps the last reported monitors, windows, focus, workspace and pointer, and answers queries
 * from that copy without asking the shell. Windows are stored under the low 32 bits of their shell
 * id, while the record holds the full id, which updates and removals compare before they touch it.
 * Conversions start from the primary monitor's frame, so setMonitors has to run before they give
 * meaningful results. Main screen lookup joins both halves: the focused id leads to a window
 * record, whose frame is then matched against the monitors.
 */
#include "platform/gnome/GnomeShellState.h"

#include <utility>

namespace zelvaro {

// Either Mod4 or Super sets modifierSuper, and having both sets it just once. A mask of 0x44 (bits
// 2 and 6) gives modifierControl | modifierSuper; bits not tested here are dropped.
ModifierFlags GnomeShellState::modifierFlagsFromShell(std::uint32_t mask) {
    ModifierFlags flags = 0;
    if ((mask & shellControl) != 0) flags |= modifierControl;
    if ((mask & shellAlt) != 0) flags |= modifierAlt;
    if ((mask & (shellMod4 | shellSuper)) != 0) flags |= modifierSuper;
    if ((mask & shellShift) != 0) flags |= modifierShift;
    return flags;
}

MouseButtons GnomeShellState::buttonsFromShell(std::uint32_t mask) {
    return (mask & shellButton1) != 0 ? primaryMouseButton : 0;
}

// Keeps the low half only: id 0x100000005 becomes 5. The full id can't be recovered from the
// result, so callers that need it read it from the stored record.
ClientWindow GnomeShellState::clientWindow(std::uint64_t id) {
    return ClientWindow{static_cast<std::uint32_t>(id & 0xffffffffu)};
}

void GnomeShellState::setMonitors(std::vector<GnomeMonitor> monitors, int primary) {
    monitors_ = std::move(monitors);
    // The range check reads monitors_, since the parameter has been moved from by now. An index
    // outside the list falls back to 0: with two monitors, 2 or -1 gives 0. An empty list gives 0
    // as well, so users of primary_ test for emptiness before indexing.
    primary_ = primary >= 0 && static_cast<std::size_t>(primary) < monitors_.size() ? primary : 0;
}

DeviceRect GnomeShellState::primaryFrame() const {
    return monitors_.empty() ? DeviceRect{} : monitors_[static_cast<std::size_t>(primary_)].frame;
}

CoordinateSpace GnomeShellState::coordinateSpace() const {
    // Built afresh on each call, so a changed primary monitor counts from the next conversion on.
    // The scale is fixed at 1.0 because both sides measure in logical pixels.
    return CoordinateSpace(primaryFrame(), 1.0);
}

// The index must be below monitors_.size(); it isn't checked here. The id is made from the index
// alone, and monitorIndex relies on that to find the monitor again.
Screen GnomeShellState::screen(std::size_t index) const {
    const CoordinateSpace space = coordinateSpace();
    const GnomeMonitor& m = monitors_[index];
    return Screen{"gnome-monitor-" + std::to_string(index), space.toGlobal(m.frame),
                  space.toGlobal(m.workArea), m.edid, m.connector};
}

std::vector<Screen> GnomeShellState::screens() const {
    std::vector<Screen> all;
    if (monitors_.empty()) return all;
    all.push_back(screen(static_cast<std::size_t>(primary_)));
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        if (i != static_cast<std::size_t>(primary_)) all.push_back(screen(i));
    }
    return all;
}

std::optional<Screen> GnomeShellState::mainScreen() const {
    if (monitors_.empty()) return std::nullopt;
    if (const auto focused = focusedWindow()) {
        if (const GnomeWindow* w = window(*focused)) {
            // The centre decides, not the corner: a window at x 1900 and 200 wide has cx 2000, so
            // with monitors meeting at 1920 it belongs to the right one. A centre outside every
            // monitor ends at the primary below.
            const std::int32_t cx = w->frame.x + w->frame.width / 2;
            const std::int32_t cy = w->frame.y + w->frame.height / 2;
            for (std::size_t i = 0; i < monitors_.size(); ++i) {
                if (monitors_[i].frame.contains(cx, cy)) return screen(i);
            }
        }
    }
    return screen(static_cast<std::size_t>(primary_));
}

std::optional<int> GnomeShellState::monitorIndex(const Screen& wanted) const {
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        if (screen(i).id == wanted.id) return static_cast<int>(i);
    }
    return std::nullopt;
}

// processes_ is left alone, so processes already seen don't count as new when their windows are
// added again.
void GnomeShellState::clearWindows() {
    windows_.clear();
    focused_ = 0;
}

bool GnomeShellState::addWindow(const GnomeWindow& window) {
    // A record already under this key is replaced whole, and the result is then false.
    const auto [at, added] = windows_.insert_or_assign(clientWindow(window.id).xid, window);
    return added;
}

bool GnomeShellState::changeWindow(std::uint64_t id, const DeviceRect& frame) {
    const auto found = windows_.find(clientWindow(id).xid);
    // Two full ids can share a low half, so the stored id must match too, or another window's
    // record would be changed.
    if (found == windows_.end() || found->second.id != id) return false;
    found->second.frame = frame;
    return true;
}

bool GnomeShellState::setWindowClass(std::uint64_t id, const std::string& wmClass) {
    const auto found = windows_.find(clientWindow(id).xid);
    if (found == windows_.end() || found->second.id != id) return false;
    // An empty class leaves the earlier one in place, yet the window still counts as known.
    if (!wmClass.empty()) found->second.wmClass = wmClass;
    return true;
}

std::optional<GnomeWindow> GnomeShellState::removeWindow(std::uint64_t id) {
    const auto found = windows_.find(clientWindow(id).xid);
    if (found == windows_.end() || found->second.id != id) return std::nullopt;
    // Moved out before the erase, which destroys the map's record; the caller still gets the title
    // and class of the window that has gone.
    GnomeWindow gone = std::move(found->second);
    windows_.erase(found);
    if (focused_ == id) focused_ = 0;
    return gone;
}

// The pointer leads into the map: it stays valid while other windows come and go, but not past the
// removal of this one or clearWindows.
const GnomeWindow* GnomeShellState::window(ClientWindow window) const {
    const auto found = windows_.find(window.xid);
    return found == windows_.end() ? nullptr : &found->second;
}

std::vector<GnomeWindow> GnomeShellState::windows() const {
    std::vector<GnomeWindow> all;
    all.reserve(windows_.size());
    for (const auto& [xid, w] : windows_) all.push_back(w);
    return all;
}

bool GnomeShellState::isNewProcess(std::uint32_t pid) {
    // Process id 0 is never recorded and never new. For others, insert reports true only the first
    // time.
    return pid != 0 && processes_.insert(pid).second;
}

std::optional<ClientWindow> GnomeShellState::focusedWindow() const {
    // Id 0 stands for no focus. Another id may still lack a record in windows_, which is why
    // mainScreen looks it up before using it.
    if (focused_ == 0) return std::nullopt;
    return clientWindow(focused_);
}

std::optional<std::int64_t> GnomeShellState::workspace() const {
    if (!workspace_) return std::nullopt;
    return *workspace_;
}

void GnomeShellState::setPointer(std::int32_t x, std::int32_t y, std::uint32_t modifiers) {
    pointer_ = {x, y};
    modifiers_ = modifiers;
}

Point GnomeShellState::mouseLocation() const {
    return coordinateSpace().toGlobal(pointer_.x, pointer_.y);
}

WindowRect GnomeShellState::toWindowRect(const DeviceRect& shellRect) const {
    return coordinateSpace().toWindowRect(shellRect);
}

DeviceRect GnomeShellState::fromWindowRect(const WindowRect& rect) const {
    const CoordinateSpace space = coordinateSpace();
    // Only the corner is converted as a position; width and height are converted as lengths, so
    // the primary monitor's offset doesn't enter into them.
    const DevicePoint topLeft = space.toDevice(rect.topLeft());
    return {topLeft.x, topLeft.y, space.toDeviceLength(rect.width),
            space.toDeviceLength(rect.height)};
}

Frame GnomeShellState::toFrame(const DeviceRect& shellRect) const {
    return coordinateSpace().toGlobal(shellRect);
}

DeviceRect GnomeShellState::fromFrame(const Frame& frame) const {
    // A frame's bottom edge lies `y` above the primary monitor's bottom.
    const DeviceRect primary = primaryFrame();
    // Width and height are made whole pixels first, and that same height is used to find the top
    // edge. With a primary at y 0 and 1080 high, a frame at y 100 and 200 high gets its top at 0 +
    // 1080 - 100 - 200 = 780.
    const std::int32_t width = CoordinateSpace::toPixel(frame.width);
    const std::int32_t height = CoordinateSpace::toPixel(frame.height);
    return {CoordinateSpace::toPixel(frame.x) + primary.x,
            primary.y + primary.height - CoordinateSpace::toPixel(frame.y) - height, width, height};
}

}  // namespace zelvaro
