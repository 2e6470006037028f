#pragma once

#include <string>

#include "model/LayoutOverlay.h"

namespace zelvaro {

// An overlay that shows nothing; it stands in where no overlay factory was installed, so
// that the store works without windows.
class NullLayoutOverlay : public LayoutOverlay {
  public:
    explicit NullLayoutOverlay(std::string name) : name_(std::move(name)) {}

    // A factory that makes one of these per layout.
    static LayoutOverlayFactory factory();

    void setName(const std::string& name) override { name_ = name; }
    const std::string& name() const override { return name_; }
    void show() override {}
    void hide() override {}
    void hideSectionWindows() override {}
    void closeWindows() override {}
    void startEditing() override { editing_ = true; }
    void stopEditing() override { editing_ = false; }
    bool isEditing() const override { return editing_; }
    std::vector<std::shared_ptr<SectionOverlay>> sectionOverlays() const override { return {}; }

  private:
    std::string name_;
    bool editing_ = false;
};

}  // namespace zelvaro
