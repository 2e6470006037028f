#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeSectionOverlay.h"
#include "model/LayoutOverlay.h"

namespace zelvaro {

// A layout's overlay that only counts what is asked of it. Its sections lie on the primary
// 1440 x 900 screen unless a test places them on another.
class FakeLayoutOverlay : public LayoutOverlay {
  public:
    FakeLayoutOverlay(std::string name, const std::vector<SectionConfig>& sections)
        : name_(std::move(name)), configs_(sections) {
        placeOn(Frame{0, 0, 1440, 900});
    }

    // Lays the sections out on another screen, as showing the overlay there would.
    void placeOn(Frame screen) {
        sections_.clear();
        int number = 1;
        for (const SectionConfig& section : configs_) {
            sections_.push_back(std::make_shared<FakeSectionOverlay>(
                number++, Frame{screen.x + section.xPercentage * screen.width,
                                screen.y + section.yPercentage * screen.height,
                                section.widthPercentage * screen.width,
                                section.heightPercentage * screen.height}));
        }
    }

    void setName(const std::string& name) override { name_ = name; }
    const std::string& name() const override { return name_; }
    void show() override {
        ++showCount;
        shown = true;
    }
    void hide() override {
        ++hideCount;
        shown = false;
    }
    void hideSectionWindows() override {}
    void closeWindows() override {}
    void startEditing() override { editing_ = true; }
    void stopEditing() override { editing_ = false; }
    bool isEditing() const override { return editing_; }
    std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const override {
        return {sections_.begin(), sections_.end()};
    }

    int showCount = 0;
    int hideCount = 0;
    bool shown = false;

  private:
    std::string name_;
    std::vector<SectionConfig> configs_;
    std::vector<std::shared_ptr<FakeSectionOverlay>> sections_;
    bool editing_ = false;
};

}  // namespace zelvaro
