/*
 * Simulates a window in plain fields and appends calls to the log that its registry shares with
 * the other windows. The constructor enters the window in the registry and the destructor takes it
 * out, while its log entries stay. The methods here change the fields first and record afterwards,
 * so an entry holds the resulting frame and level. After close they return before changing or
 * logging anything.
 */
#include "support/SimWindow.h"

#include <algorithm>

namespace zelvaro {

// The id comes from the member registry_, not the parameter, which has been moved from by then;
// this relies on registry_ being declared before id_. Ids start at 1, which leaves 0 free to mean
// no window.
SimWindow::SimWindow(const WindowSettings& settings, std::unique_ptr<WindowContent> content,
                     std::shared_ptr<Registry> registry, const ScreenSource& screens,
                     const PointerSource& pointer)
    : settings_(settings),
      content_(std::move(content)),
      registry_(std::move(registry)),
      screens_(screens),
      pointer_(pointer),
      id_(registry_->nextId++),
      frame_(settings.contentRect),
      level_(settings.level) {
    registry_->live.push_back(this);
    record(Operation::create);
}

SimWindow::~SimWindow() {
    if (registry_->focused == id_) registry_->focused = 0;
    std::erase(registry_->live, this);
}

void SimWindow::record(Operation operation, int parent) {
    registry_->log.push_back(Call{id_, operation, frame_, level_, parent});
}

void SimWindow::show() {
    if (closed_) return;
    visible_ = true;
    // Incremented before use, so the first show gives 1 and 0 keeps meaning never shown.
    frontSequence_ = ++registry_->frontCounter;
    record(Operation::show);
}

void SimWindow::hide() {
    if (closed_) return;
    visible_ = false;
    if (registry_->focused == id_) registry_->focused = 0;
    record(Operation::hide);
}

void SimWindow::prepare() {
    if (closed_) return;
    record(Operation::prepare);
}

void SimWindow::setFrame(const Frame& frame) {
    if (closed_) return;
    frame_ = frame;
    record(Operation::setFrame);
}

void SimWindow::setStackingLevel(int level) {
    if (closed_) return;
    level_ = level;
    record(Operation::setStackingLevel);
}

void SimWindow::center() {
    if (closed_) return;
    // Like the real windowing: the visible frame of the screen under the pointer, else the
    // primary screen.
    auto screens = screens_.screens();
    Point p = pointer_.mouseLocation();
    auto under = std::find_if(screens.begin(), screens.end(),
                              [&](const Screen& s) { return s.frame.contains(p); });
    // With no screen at all the frame stays as it was, but the call is still logged.
    if (under == screens.end() && !screens.empty()) under = screens.begin();
    if (under != screens.end()) {
        const Frame& area = under->visibleFrame;
        // On a visible area 1440 wide starting at 0, a window 400 wide lands at x = (1440 - 400) /
        // 2 = 520.
        frame_.x = area.x + (area.width - frame_.width) / 2;
        frame_.y = area.y + (area.height - frame_.height) / 2;
    }
    record(Operation::center);
}

void SimWindow::attachAbove(PlatformWindow& parent) {
    if (closed_) return;
    auto* sim = dynamic_cast<SimWindow*>(&parent);
    parentId_ = sim ? sim->id() : 0;
    record(Operation::attachAbove, parentId_);
}

void SimWindow::takeFocus(FocusEntry entry) {
    // Like the real windowing: only a shown window that takes keys, brought to the front.
    if (closed_ || !visible_ || !settings_.acceptsKeys) return;
    frontSequence_ = ++registry_->frontCounter;
    registry_->focused = id_;
    focusEntry_ = entry;
    record(Operation::takeFocus);
}

void SimWindow::close() {
    if (closed_) return;
    if (registry_->focused == id_) registry_->focused = 0;
    visible_ = false;
    closed_ = true;
    record(Operation::close);
}

}  // namespace zelvaro
