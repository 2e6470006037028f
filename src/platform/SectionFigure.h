#pragma once

#include <functional>
#include <utility>

#include "platform/WindowContent.h"

namespace zelvaro {

// A section's overlay as content for a windowing whose compositor draws it: only what the
// drawing needs, the section's number and whether it is highlighted, and a way to hear of
// each change of that.
class SectionFigure final : public WindowContent {
  public:
    using Subscribe = std::function<void(std::function<void()> onChange)>;

    SectionFigure(int number, std::function<bool()> highlighted, Subscribe subscribe)
        : number_(number), highlighted_(std::move(highlighted)), subscribe_(std::move(subscribe)) {}

    int number() const { return number_; }
    bool highlighted() const { return highlighted_ && highlighted_(); }
    // One listener at a time; the windowing that hosts the figure.
    void onChange(std::function<void()> listener) const {
        if (subscribe_) subscribe_(std::move(listener));
    }

  private:
    int number_;
    std::function<bool()> highlighted_;
    Subscribe subscribe_;
};

}  // namespace zelvaro
