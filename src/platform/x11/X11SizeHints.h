#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CoordinateSpace.h"

namespace zelvaro {

// A client's WM_NORMAL_HINTS as far as they bound its size (ICCCM 4.1.2.3), and where a
// window that cannot take a section's size goes instead.
class X11SizeHints {
  public:
    using Size = std::pair<std::int32_t, std::int32_t>;

    // From the property's eighteen 32-bit values; fewer (or none) bound nothing.
    static X11SizeHints fromValues(const std::vector<std::uint32_t>& values);

    // The largest client size within `wanted` that the hints allow: at most the maximum,
    // the aspect range kept, whole resize increments past the base size. Never below the
    // minimum, even when that exceeds `wanted`.
    Size constrain(Size wanted) const;

    // Where the outer frame goes for a window asked to fill `section` (outer frames, root
    // pixels). `decoration` is what the outer frame adds to the client's size in each
    // direction (negative where the client draws its own shadow). A window that takes a
    // smaller size (increments, aspect) is centred in the section, so the gap is shared; one
    // larger than the section (its minimum) starts at the section's edge and is moved only
    // as far as keeps it whole inside `workArea`, the work area of the section's monitor.
    // `given`, when set, is the client size a window manager gave an earlier request instead,
    // larger than the section (it keeps an aspect its own way): its shape is kept, scaled
    // down into the section.
    DeviceRect fit(const DeviceRect& section, Size decoration, const DeviceRect& workArea,
                   std::optional<Size> given = std::nullopt) const;

    // What the client names; nothing where it names nothing.
    std::optional<Size> minimum;
    std::optional<Size> maximum;
    std::optional<Size> increments;
    std::optional<Size> base;
    // Width over height, as numerator and denominator: the lowest and the highest.
    std::optional<Size> minAspect;
    std::optional<Size> maxAspect;
};

}  // namespace zelvaro
