#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/WindowContent.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

// One of Zelvaro's own windows held in memory. Every call is appended to a log shared by all
// windows of the same SimWindowing, so tests can check what was done to which window and in
// which order.
class SimWindow : public PlatformWindow {
  public:
    enum class Operation {
        create,
        show,
        hide,
        setFrame,
        setStackingLevel,
        center,
        attachAbove,
        close,
        prepare,
        takeFocus
    };

    struct Call {
        int window = 0;  // id of the window acted on
        Operation operation = Operation::create;
        Frame frame;     // the window's frame after the call
        int level = 0;   // the window's level after the call
        int parent = 0;  // attachAbove: id of the parent
    };

    // State shared by the windows of one SimWindowing; it outlives both sides.
    struct Registry {
        std::vector<Call> log;
        std::vector<SimWindow*> live;  // creation order
        int nextId = 1;
        // Bumped at each show, to tell which window came to the front last.
        long frontCounter = 0;
        // The window that took the keyboard focus last, while it is shown; 0 for none.
        int focused = 0;
    };

    SimWindow(const WindowSettings& settings, std::unique_ptr<WindowContent> content,
              std::shared_ptr<Registry> registry, const ScreenSource& screens,
              const PointerSource& pointer);
    ~SimWindow() override;
    SimWindow(const SimWindow&) = delete;
    SimWindow& operator=(const SimWindow&) = delete;

    int id() const { return id_; }
    const WindowSettings& settings() const { return settings_; }
    // What the window was given to show; null when nothing.
    const WindowContent* content() const { return content_.get(); }
    const std::string& title() const { return settings_.title; }
    bool isClosed() const { return closed_; }
    // The window this one was attached above; 0 when none.
    int parentId() const { return parentId_; }
    // Show sequence number of the last show; 0 if never ordered front.
    long frontSequence() const { return frontSequence_; }
    // Whether the window has the keyboard focus of this windowing, and where it landed.
    bool hasFocus() const { return registry_->focused == id_; }
    FocusEntry focusEntry() const { return focusEntry_; }
    // The user moves or resizes the window by hand; nothing is logged.
    void dragTo(const Frame& frame) { frame_ = frame; }
    // One step of the user's move or resize, through the placement adjuster as the real
    // windowing does; nothing is logged. Gives the frame the window took.
    Frame userPlace(const UserPlacement& placement) {
        frame_ = adjuster_ ? adjuster_(placement) : placement.frame;
        return frame_;
    }

    void show() override;
    void hide() override;
    void prepare() override;
    void setFrame(const Frame& frame) override;
    Frame frame() const override { return frame_; }
    void setStackingLevel(int level) override;
    int stackingLevel() const override { return level_; }
    bool isVisible() const override { return visible_; }
    void center() override;
    void attachAbove(PlatformWindow& parent) override;
    void close() override;
    void takeFocus(FocusEntry entry) override;
    void setInputArea(const std::optional<Frame>& area) override { inputArea_ = area; }
    // Where the window takes clicks; none: everywhere.
    const std::optional<Frame>& inputArea() const { return inputArea_; }
    void setPlacementAdjuster(PlacementAdjuster adjuster) override {
        adjuster_ = std::move(adjuster);
    }

  private:
    void record(Operation operation, int parent = 0);

    WindowSettings settings_;
    std::unique_ptr<WindowContent> content_;
    std::shared_ptr<Registry> registry_;
    const ScreenSource& screens_;
    const PointerSource& pointer_;
    int id_;
    Frame frame_;
    int level_;
    bool visible_ = false;
    bool closed_ = false;
    int parentId_ = 0;
    long frontSequence_ = 0;
    FocusEntry focusEntry_ = FocusEntry::first;
    std::optional<Frame> inputArea_;
    PlacementAdjuster adjuster_;
};

}  // namespace zelvaro
