#pragma once

#include <memory>

#include "platform/PlatformWindow.h"
#include "platform/SectionFigure.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

class GnomeWindowing;

// One of Zelvaro's windows that the shell draws, or none draws: it keeps its frame, level
// and visibility and tells its windowing of each change; with a figure it is a section of
// the overlay.
class GnomeDrawnWindow : public PlatformWindow {
  public:
    GnomeDrawnWindow(const WindowSettings& settings, GnomeWindowing& windowing,
                     std::unique_ptr<SectionFigure> figure);
    ~GnomeDrawnWindow() override;
    GnomeDrawnWindow(const GnomeDrawnWindow&) = delete;
    GnomeDrawnWindow& operator=(const GnomeDrawnWindow&) = delete;

    void show() override;
    void hide() override;
    void setFrame(const Frame& frame) override;
    Frame frame() const override { return frame_; }
    void setStackingLevel(int level) override { level_ = level; }
    int stackingLevel() const override { return level_; }
    bool isVisible() const override { return visible_ && !closed_; }
    // The shell's windows have no place of their own to be centred on.
    void center() override {}
    void attachAbove(PlatformWindow&) override {}
    void close() override;
    void setPlacementAdjuster(PlacementAdjuster) override {}

    // None for the layout window, which draws nothing.
    const SectionFigure* figure() const { return figure_.get(); }

  private:
    void changed();

    GnomeWindowing& windowing_;
    Frame frame_;
    int level_;
    bool visible_ = false;
    bool closed_ = false;
    std::unique_ptr<SectionFigure> figure_;
};

}  // namespace zelvaro
