#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/LayoutOverlay.h"
#include "support/FakeSectionOverlay.h"

namespace zelvaro {

// An overlay that records what is asked of it. Calls go to the overlay's own list and, with
// a shared log, as "<tag>.<call>" to that log as well, so that tests can check the order
// across layouts. Its sections lie on the primary 1440 x 900 screen unless a test places
// them on another.
class FakeLayoutOverlay : public LayoutOverlay {
  public:
    FakeLayoutOverlay(std::string name, std::vector<SectionConfig> sections, std::string tag = {},
                      std::shared_ptr<std::vector<std::string>> sharedLog = nullptr);

    // Lays the sections out on another screen, as showing the overlay there would.
    void placeOn(Frame screen);

    void setName(const std::string& name) override;
    const std::string& name() const override { return name_; }
    void show() override;
    void hide() override;
    void hideSectionWindows() override { record("hideSectionWindows"); }
    void closeWindows() override { record("closeWindows"); }
    void startEditing() override;
    void stopEditing() override;
    std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const override {
        return {sectionWindows_.begin(), sectionWindows_.end()};
    }

    bool isShown() const { return shown_; }
    // Between a startEditing and the next stopEditing.
    bool isEditing() const { return editing_; }
    const std::vector<SectionConfig>& builtWith() const { return sections_; }
    const std::string& tag() const { return tag_; }
    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& call) const;
    void clearCalls() { calls_.clear(); }

  private:
    void record(const std::string& call);

    std::string name_;
    std::vector<SectionConfig> sections_;
    std::string tag_;
    std::shared_ptr<std::vector<std::string>> sharedLog_;
    std::vector<std::string> calls_;
    std::vector<std::shared_ptr<FakeSectionOverlay>> sectionWindows_;
    bool shown_ = false;
    bool editing_ = false;
};

// Makes FakeLayoutOverlays and keeps every one it made, in order.
class FakeOverlayFactory {
  public:
    LayoutOverlayFactory factory();
    const std::vector<std::shared_ptr<FakeLayoutOverlay>>& made() const { return made_; }
    // The overlay of a layout object, as the fake it is.
    static FakeLayoutOverlay& of(const std::shared_ptr<LayoutOverlay>& overlay);
    std::vector<std::string>& log() { return *log_; }

  private:
    std::vector<std::shared_ptr<FakeLayoutOverlay>> made_;
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace zelvaro
