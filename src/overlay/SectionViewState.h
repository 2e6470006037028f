#pragma once

#include <functional>
#include <utility>

namespace zelvaro {

// What changes in a section's overlay view while it is shown: whether the dragged window
// would land in it. The section window sets it; the view that draws it is told of each
// change, and only then, so that a drag over the overlay redraws only the sections whose
// look changed.
class SectionViewState {
  public:
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) {
        if (highlighted == highlighted_) return;
        highlighted_ = highlighted;
        if (onChange_) onChange_();
    }
    // The view's redraw; one at a time.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    bool highlighted_ = false;
    std::function<void()> onChange_;
};

}  // namespace zelvaro
