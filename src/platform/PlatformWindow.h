#pragma once

#include <functional>
#include <optional>

#include "platform/Geometry.h"

namespace zelvaro {

// Which edges of a window the user is dragging, in global terms (top is the greater y). All
// four move together when the window is moved whole.
struct FrameEdges {
    bool left = false;
    bool right = false;
    bool bottom = false;
    bool top = false;

    static constexpr FrameEdges all() { return {true, true, true, true}; }
    bool operator==(const FrameEdges&) const = default;
};

// One step of the user moving or resizing a window by hand: the frame it would get, the edges
// being dragged, and whether the user asks for free placement (Shift held).
struct UserPlacement {
    Frame frame;
    FrameEdges edges;
    bool freely = false;
};

// Gives the frame a window really takes for one step of a user's move or resize.
using PlacementAdjuster = std::function<Frame(const UserPlacement&)>;

// Where the keyboard focus lands in a window it is given: its first control (Tab) or its last
// (Shift+Tab).
enum class FocusEntry { first, last };

// One of Zelvaro's own windows. Frames are global coordinates.
class PlatformWindow {
  public:
    virtual ~PlatformWindow() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setFrame(const Frame& frame) = 0;
    virtual Frame frame() const = 0;
    virtual void setStackingLevel(int level) = 0;
    virtual int stackingLevel() const = 0;
    virtual bool isVisible() const = 0;
    // Centres the window on the screen under the pointer (or the primary screen).
    virtual void center() = 0;
    // Keeps this window stacked above `parent` while both are shown.
    virtual void attachAbove(PlatformWindow& parent) = 0;
    // Closes for good; later calls do nothing.
    virtual void close() = 0;
    // Gets the hidden window ready, so that its next show only puts it on screen. A
    // window that has nothing to get ready ignores it.
    virtual void prepare() {}
    // Clicks reach the window only where it lies within `area` (global coordinates) and pass
    // to what is beneath elsewhere; none: everywhere. Kept as the window moves.
    virtual void setInputArea(const std::optional<Frame>& area) { (void)area; }
    // A shown window that takes keys gets the keyboard focus, on its first or last control,
    // and comes to the front of its level. Others ignore it.
    virtual void takeFocus(FocusEntry entry) { (void)entry; }
    // Consulted at each step while the user moves or resizes the window; none: the frame
    // follows the pointer.
    virtual void setPlacementAdjuster(PlacementAdjuster adjuster) = 0;
};

}  // namespace zelvaro
