/*
 * Records calls in place of showing windows. Showing, hiding, renaming and editing pass through
 * record(), which fills the overlay's own list and, if there is one, a log shared by all overlays
 * of a factory. The factory keeps each overlay it makes, so tests can inspect it later.
 */
#include "support/FakeLayoutOverlay.h"

#include <algorithm>
#include <stdexcept>

namespace zelvaro {

FakeLayoutOverlay::FakeLayoutOverlay(std::string name, std::vector<SectionConfig> sections,
                                     std::string tag,
                                     std::shared_ptr<std::vector<std::string>> sharedLog)
    : name_(std::move(name)),
      sections_(std::move(sections)),
      tag_(std::move(tag)),
      sharedLog_(std::move(sharedLog)) {
    placeOn(Frame{0, 0, 1440, 900});
}

// The percentages are used as fractions of 1: an x of 0.5 on a 1440 wide screen at 0 gives 720.
// Old section windows are replaced, so highlights are lost and numbering restarts at 1.
void FakeLayoutOverlay::placeOn(Frame screen) {
    sectionWindows_.clear();
    int number = 1;
    for (const SectionConfig& section : sections_) {
        sectionWindows_.push_back(std::make_shared<FakeSectionOverlay>(
            number++, Frame{screen.x + section.xPercentage * screen.width,
                            screen.y + section.yPercentage * screen.height,
                            section.widthPercentage * screen.width,
                            section.heightPercentage * screen.height}));
    }
}

void FakeLayoutOverlay::show() {
    shown_ = true;
    record("show");
}

void FakeLayoutOverlay::hide() {
    shown_ = false;
    record("hide");
}

void FakeLayoutOverlay::setName(const std::string& name) {
    name_ = name;
    record("setName:" + name);
}

void FakeLayoutOverlay::startEditing() {
    editing_ = true;
    record("startEditing");
}

void FakeLayoutOverlay::stopEditing() {
    editing_ = false;
    record("stopEditing");
}

int FakeLayoutOverlay::count(const std::string& call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void FakeLayoutOverlay::record(const std::string& call) {
    calls_.push_back(call);
    if (sharedLog_) sharedLog_->push_back(tag_ + "." + call);
}

LayoutOverlayFactory FakeOverlayFactory::factory() {
    // The function holds a plain pointer to the factory, which must outlive it. Tags count from 0,
    // so a first overlay named Work becomes Work#0.
    return [this](const std::string& name, const std::vector<SectionConfig>& sections) {
        auto overlay = std::make_shared<FakeLayoutOverlay>(
            name, sections, name + "#" + std::to_string(made_.size()), log_);
        made_.push_back(overlay);
        return overlay;
    };
}

FakeLayoutOverlay& FakeOverlayFactory::of(const std::shared_ptr<LayoutOverlay>& overlay) {
    // A null overlay also gives a null result here and ends in the exception.
    auto* fake = dynamic_cast<FakeLayoutOverlay*>(overlay.get());
    if (!fake) throw std::logic_error("not a FakeLayoutOverlay");
    return *fake;
}

}  // namespace zelvaro
