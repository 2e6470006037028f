#pragma once

#include <vector>

#include "platform/Geometry.h"
#include "platform/PlatformWindow.h"

namespace zelvaro {

// How close a dragged edge must come to another edge to be pulled onto it.
inline constexpr double edgeSnapDistance = 8;
// No snap makes a section narrower or lower than this.
inline constexpr double edgeSnapMinimumSize = 20;

// Snaps the dragged `edges` of `frame` onto the nearest edge of `targets` (screens and the
// other sections) within `distance`, so that sections tile without gaps or slivers. A frame
// moved whole (all four edges) keeps its size and is shifted by the smallest pull on each
// axis; a resized edge moves alone and never makes the frame smaller than `minimumSize`. A
// target's vertical edges count only where it lies beside the frame (their vertical extents
// overlap or come within `distance`), and its horizontal edges likewise.
Frame snapEdges(const Frame& frame, FrameEdges edges, const std::vector<Frame>& targets,
                double distance = edgeSnapDistance, double minimumSize = edgeSnapMinimumSize);

}  // namespace zelvaro
