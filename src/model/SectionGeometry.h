#pragma once

#include <optional>
#include <vector>

#include "model/SectionConfig.h"
#include "platform/Geometry.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

// Stands in for the screen under the pointer when there is none.
inline constexpr Frame fallbackScreenFrame{0, 0, 800, 600};

// The first screen, in list order, whose full frame contains the point.
std::optional<Screen> screenContaining(const std::vector<Screen>& screens, Point point);
// The screen under the pointer now, read from the platform.
std::optional<Screen> screenUnderPointer(const ScreenSource& screens, const PointerSource& pointer);

// The frame a section covers on `screen` (fallbackScreenFrame itself when there is none).
// Fractions are of the screen's work area (`visibleFrame`, the frame less the panels and
// docks on it): a window snapped to an edge where a panel sits would lie under it.
Frame sectionFrame(const SectionConfig& section, const std::optional<Screen>& screen);
// The frame a section covers on the screen under the pointer now.
Frame sectionFrame(const SectionConfig& section, const ScreenSource& screens,
                   const PointerSource& pointer);

// `frame` with `spacing` pixels of room around it on a screen whose work area is `area`: each
// edge on the area's border (or beyond it) moves in by the whole space, each inner edge by
// half of it, so that neighbouring sections end up `spacing` apart. An odd space gives the
// left and bottom edges the larger half and the right and top edges the smaller one, so
// neighbours sharing an edge still part by exactly `spacing` and keep that edge's fraction of
// a pixel alike, whatever the scale rounds it to. An axis too short for its insets keeps
// sectionSpacingMinimumLength of its middle (all of it when shorter). Spacing 0 or less gives
// `frame` unchanged.
Frame spacedFrame(const Frame& frame, const Frame& area, int spacing);
// The frame a section covers on `screen` with `spacing` around it, as it is shown during a
// drag and as a window placed in it gets.
Frame spacedSectionFrame(const SectionConfig& section, const std::optional<Screen>& screen,
                         int spacing);
// As short as a spaced axis gets: the smallest section the editor makes.
inline constexpr double sectionSpacingMinimumLength = 20;

// The bounding box of the screens' full frames; none without screens.
std::optional<Frame> desktopFrame(const std::vector<Screen>& screens);
// The part of `frame` within `bounds`, what of a section can be shown: one that reaches past
// them (a stored fraction of 22, or of 1e308) is cut to them, and one that lies wholly
// outside gives an empty frame on their nearest edge; one without a size draws nothing and
// is given back as it is. Defined for any values, infinities and NaN among them.
Frame boundedFrame(const Frame& frame, const Frame& bounds);

// The section covering `frame` on a screen whose work area is `area`.
SectionConfig sectionFromFrame(const Frame& frame, const Frame& area);

}  // namespace zelvaro
