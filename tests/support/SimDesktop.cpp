/*
 * Simulates a window server, input, clock and session in plain memory, with events delivered by
 * direct calls. Scripted input such as movePointer() first calls flush(), so that notices of
 * earlier requests arrive before the new event. A setFrame() from the code under test changes the
 * window at once but only queues its move notice. Destroyed windows stay in the map marked as
 * dead, and find() hides them, so requests to them fail as for a window that is gone.
 */
#include "support/SimDesktop.h"

#include <cmath>

namespace zelvaro {

namespace {
// Error code of a request to a window that has gone away (X11's BadWindow).
constexpr WindowErrorCode badWindow = 3;
}  // namespace

SimDesktop::SimDesktop() {
    screens_ = {makeScreen("primary", {0, 0, 1440, 900})};
    pointer_ = {720, 450};
}

// The platform gets plain pointers to this desktop, so the desktop must outlive everything that
// uses them.
Platform SimDesktop::platform() {
    Platform p;
    p.screens = this;
    p.pointer = this;
    p.windows = this;
    p.windowEvents = this;
    p.monitors = this;
    p.spaces = this;
    p.autostart = this;
    p.urls = this;
    p.session = this;
    p.clock = this;
    p.activeWindow = this;
    return p;
}

Screen SimDesktop::makeScreen(const std::string& id, Frame frame, std::optional<Frame> visible) {
    return Screen{id, frame, visible.value_or(frame), {}, {}};
}

void SimDesktop::setScreens(std::vector<Screen> screens) {
    flush();
    screens_ = std::move(screens);
    // An index beyond the new list falls back to the first screen, or to none if the list is
    // empty: index 2 with two screens becomes 0. This happens before the observers run, since they
    // may ask for the main screen.
    if (mainIndex_ && *mainIndex_ >= screens_.size())
        mainIndex_ = screens_.empty() ? std::nullopt : std::optional<std::size_t>(0);
    for (const auto& observer : screenObservers_) observer();
}

// An index out of range is accepted, and mainScreen() then answers none. Screen observers are not
// told of the change.
void SimDesktop::setMainScreenIndex(std::optional<std::size_t> index) { mainIndex_ = index; }

std::optional<Screen> SimDesktop::mainScreen() const {
    if (!mainIndex_ || *mainIndex_ >= screens_.size()) return std::nullopt;
    return screens_[*mainIndex_];
}

void SimDesktop::observeScreenChanges(std::function<void()> onChange) {
    screenObservers_.push_back(std::move(onChange));
}

void SimDesktop::movePointer(Point location) {
    flush();
    pointer_ = location;
}

void SimDesktop::pressButton() {
    flush();
    buttons_ |= primaryMouseButton;
}

void SimDesktop::releaseButton() {
    flush();
    buttons_ &= ~primaryMouseButton;
    // The loop runs over a copy because a monitor may remove itself, which would invalidate the
    // iterator into the real map. One removed during the loop by another monitor still runs in
    // this round.
    auto monitors = mouseUpMonitors_;
    for (const auto& [handle, monitor] : monitors) monitor();
}

void SimDesktop::setModifiers(ModifierFlags flags) {
    flush();
    // Pressing a modifier that is already held therefore runs no monitor.
    if (flags == modifiers_) return;
    modifiers_ = flags;
    auto monitors = flagMonitors_;
    for (const auto& [handle, monitor] : monitors) monitor(flags);
}

ClientWindow SimDesktop::createWindow(WindowRect bounds, WindowOptions options) {
    ClientWindow element{nextHandle_};
    // The old number is reused only if no live window has it; the new window then overwrites the
    // dead one's record. Otherwise a fresh number is given.
    if (options.reusedNumber && !find(*options.reusedNumber)) {
        element = *options.reusedNumber;
    } else {
        ++nextHandle_;
    }
    SimWindow window;
    window.bounds = bounds;
    window.options = std::move(options);
    windows_[element.xid] = std::move(window);
    return element;
}

ClientWindow SimDesktop::openWindow(WindowRect bounds, WindowOptions options) {
    flush();
    const ClientWindow element = createWindow(bounds, std::move(options));
    if (observing_ && handlers_.windowOpened) handlers_.windowOpened(element);
    return element;
}

void SimDesktop::moveWindow(ClientWindow element, Point position) {
    flush();
    SimWindow* window = find(element);
    if (!window) return;
    window->bounds.x = position.x;
    window->bounds.y = position.y;
    notifyMoved(element);
}

void SimDesktop::dragWindow(ClientWindow element, Point pointerStart,
                            const std::vector<Point>& pointerPath) {
    flush();
    pointer_ = pointerStart;
    buttons_ |= primaryMouseButton;
    for (const Point& step : pointerPath) {
        // Delivers moves that handlers requested during the previous step, so they are reported
        // before the drag goes on.
        flush();
        // Looked up again at each step, since a handler may have destroyed the window; the pointer
        // still follows the path to its end.
        SimWindow* window = find(element);
        const double dx = step.x - pointer_.x;
        const double dy = step.y - pointer_.y;
        pointer_ = step;
        if (!window) continue;
        // Global y grows upward, a WindowRect's y downward.
        window->bounds.x += dx;
        // For example, a pointer going from y 450 to 460 moves up, so the window's y falls by 10.
        window->bounds.y -= dy;
        notifyMoved(element);
    }
}

void SimDesktop::destroyWindow(ClientWindow element) {
    flush();
    SimWindow* window = find(element);
    if (!window) return;
    // Marked dead before the handler runs, so a query made inside it already fails. The record
    // stays in the map, which keeps the title readable.
    window->alive = false;
    if (observing_ && handlers_.windowDestroyed) {
        handlers_.windowDestroyed(element, window->options.title);
    }
}

std::optional<WindowRect> SimDesktop::boundsOf(ClientWindow element) const {
    const SimWindow* window = find(element);
    if (!window) return std::nullopt;
    return window->bounds;
}

void SimDesktop::failWindowNumber(ClientWindow element, WindowErrorCode code) {
    if (SimWindow* window = find(element)) window->numberError = code;
}

void SimDesktop::failWindowInfo(ClientWindow element, bool fail) {
    if (SimWindow* window = find(element)) window->failInfo = fail;
}

// Each entry leaves the queue before its handler runs, and the queue is tested anew, so moves
// requested by a handler go out in the same flush. The loop ends only once handlers stop causing
// moves. Entries for windows destroyed meanwhile are dropped, as are all entries while nobody
// observes.
void SimDesktop::flush() {
    while (!pendingMoves_.empty()) {
        ClientWindow element = pendingMoves_.front();
        pendingMoves_.pop_front();
        if (observing_ && handlers_.windowMoved && find(element)) handlers_.windowMoved(element);
    }
}

void SimDesktop::launchApplication(const std::string& description) {
    flush();
    if (observing_ && handlers_.applicationLaunched) handlers_.applicationLaunched(description);
}

void SimDesktop::setSpace(std::optional<std::int64_t> space) {
    flush();
    space_ = space;
    // Copied because an observer may register another one, which could reallocate the vector
    // during the loop.
    auto observers = spaceObservers_;
    for (const auto& observer : observers) observer();
}

WindowNumberResult SimDesktop::windowNumber(ClientWindow element) {
    const SimWindow* window = find(element);
    if (!window) return {std::nullopt, badWindow};
    // The presence of a scripted code is tested, not its value, so even a code of 0 withholds the
    // number.
    if (window->numberError) return {std::nullopt, *window->numberError};
    return {element, 0};
}

WindowBoundsResult SimDesktop::windowBounds(ClientWindow element) {
    const SimWindow* window = find(element);
    if (!window || window->failInfo) return {WindowBoundsResult::Status::noWindowInfo, {}};
    return {WindowBoundsResult::Status::ok, window->bounds};
}

SetFrameResult SimDesktop::setFrame(ClientWindow element, const WindowRect& frame) {
    // Recorded before the window is looked up, so requests that fail are listed too.
    requests_.push_back({element, frame.topLeft(), frame.size()});
    SimWindow* window = find(element);
    if (!window) return {badWindow, badWindow};
    SetFrameResult result;
    const WindowRect before = window->bounds;
    // Position and size succeed or fail separately: a window that refuses to move can still be
    // resized.
    if (window->options.positionError) {
        result.positionError = window->options.positionError;
    } else {
        window->bounds.x = frame.x;
        window->bounds.y = frame.y;
    }
    result.sizeError = applySize(*window, frame.size());
    // As on X11, only moves are reported, not resizing in place.
    if (window->bounds.topLeft() != before.topLeft()) pendingMoves_.push_back(element);
    return result;
}

WindowErrorCode SimDesktop::setSize(ClientWindow element, Size size) {
    requests_.push_back({element, std::nullopt, size});
    SimWindow* window = find(element);
    if (!window) return badWindow;
    return applySize(*window, size);
}

WindowErrorCode SimDesktop::applySize(SimWindow& window, Size size) {
    if (window.options.sizeError) return window.options.sizeError;
    double width = size.width;
    if (window.options.widthIncrement > 0) {
        // Rounds down to whole steps: 805 with an increment of 10 becomes 800. The caller still
        // gets 0 and learns the real width only by asking for the bounds.
        width = std::floor(width / window.options.widthIncrement) * window.options.widthIncrement;
    }
    window.bounds.width = width;
    window.bounds.height = size.height;
    return 0;
}

void SimDesktop::startObserving(Handlers handlers) {
    handlers_ = std::move(handlers);
    observing_ = true;
}

std::string SimDesktop::applicationName(ClientWindow element) {
    const SimWindow* window = find(element);
    return window ? window->options.application : std::string();
}

std::vector<std::string> SimDesktop::applicationNames() const {
    // The set sorts the names and merges duplicates, so two windows of one application give one
    // name.
    std::set<std::string> names;
    for (const auto& [xid, window] : windows_) {
        if (window.alive && !window.options.application.empty()) {
            names.insert(window.options.application);
        }
    }
    return {names.begin(), names.end()};
}

MonitorHandle SimDesktop::addMouseUpMonitor(std::function<void()> onMouseUp) {
    MonitorHandle handle = nextMonitor_++;
    mouseUpMonitors_[handle] = std::move(onMouseUp);
    return handle;
}

MonitorHandle SimDesktop::addModifierFlagsMonitor(
    std::function<void(ModifierFlags)> onFlagsChanged) {
    MonitorHandle handle = nextMonitor_++;
    flagMonitors_[handle] = std::move(onFlagsChanged);
    return handle;
}

// Both kinds of monitor take their handles from one counter, so a handle is in at most one map and
// erasing from both is harmless. An unknown handle does nothing.
void SimDesktop::removeMonitor(MonitorHandle handle) {
    mouseUpMonitors_.erase(handle);
    flagMonitors_.erase(handle);
}

void SimDesktop::observeSpaceChanges(std::function<void()> onChange) {
    spaceObservers_.push_back(std::move(onChange));
}

std::optional<std::string> SimDesktop::registerItem() {
    // While an error is set, the status stays as it was.
    if (loginError_) return loginError_;
    loginStatus_ = AutostartStatus::enabled;
    return std::nullopt;
}

std::optional<std::string> SimDesktop::unregisterItem() {
    if (loginError_) return loginError_;
    loginStatus_ = AutostartStatus::notRegistered;
    return std::nullopt;
}

bool SimDesktop::openUrl(const std::string& address) {
    openedUrls_.push_back(address);
    return true;
}

// The pointer stays valid while other windows are added, because a std::map does not move its
// elements and nothing is erased from this one.
SimDesktop::SimWindow* SimDesktop::find(ClientWindow element) {
    auto it = windows_.find(element.xid);
    if (it == windows_.end() || !it->second.alive) return nullptr;
    return &it->second;
}

const SimDesktop::SimWindow* SimDesktop::find(ClientWindow element) const {
    auto it = windows_.find(element.xid);
    if (it == windows_.end() || !it->second.alive) return nullptr;
    return &it->second;
}

// Reports at once, for moves made by the user or the application; those from setFrame() wait in
// the queue.
void SimDesktop::notifyMoved(ClientWindow element) {
    if (observing_ && handlers_.windowMoved) handlers_.windowMoved(element);
}

}  // namespace zelvaro
