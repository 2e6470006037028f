/*
 * Turns a client's size hints into a size and position it can accept. fromValues decodes the raw
 * property into optional pairs, constrain applies them to a wanted size, and fit wraps that for a
 * whole section. fit takes the decoration off, constrains the client size, adds the decoration
 * back and places the result along each axis on its own.
 */
#include "platform/x11/X11SizeHints.h"

#include <algorithm>

namespace zelvaro {

namespace {
// WM_SIZE_HINTS flags.
constexpr std::uint32_t pMinSize = 1u << 4;
constexpr std::uint32_t pMaxSize = 1u << 5;
constexpr std::uint32_t pResizeInc = 1u << 6;
constexpr std::uint32_t pAspect = 1u << 7;
constexpr std::uint32_t pBaseSize = 1u << 8;

// Values are CARD32 on the wire and INT32 in the structure; a client's nonsense (negative or
// zero steps) bounds nothing.
std::optional<X11SizeHints::Size> pairAt(const std::vector<std::uint32_t>& values,
                                         std::size_t index, bool positive) {
    const auto a = static_cast<std::int32_t>(values[index]);
    const auto b = static_cast<std::int32_t>(values[index + 1]);
    // Zero is accepted for the minimum and base sizes, but not for steps and aspects, which are
    // used as divisors later.
    if (positive ? (a <= 0 || b <= 0) : (a < 0 || b < 0)) return std::nullopt;
    return X11SizeHints::Size{a, b};
}

// Down to whole steps past `from`; a length at or below `from` stays.
std::int32_t stepDown(std::int32_t length, std::int32_t from, std::int32_t step) {
    if (length <= from) return length;
    // Integer division drops the partial step: length 97 from 4 in steps of 10 gives 4 + 9 * 10 =
    // 94.
    return from + (length - from) / step * step;
}

std::int32_t placeAlong(std::int32_t start, std::int32_t length, std::int32_t outer,
                        std::int32_t areaStart, std::int32_t areaLength) {
    if (outer <= length) return start + (length - outer) / 2;
    const std::int32_t furthest = areaStart + areaLength - outer;
    // The area's start is applied last, so a window larger than the area keeps its left or top
    // edge inside. With start 1500, outer 600 and an area from 0 to 1920, the result is 1320.
    return std::max(areaStart, std::min(start, furthest));
}
}  // namespace

X11SizeHints X11SizeHints::fromValues(const std::vector<std::uint32_t>& values) {
    X11SizeHints hints;
    // The highest index read below is 16, the second half of the base size.
    if (values.size() < 17) return hints;
    const std::uint32_t flags = values[0];
    if (flags & pMinSize) hints.minimum = pairAt(values, 5, false);
    if (flags & pMaxSize) hints.maximum = pairAt(values, 7, true);
    if (flags & pResizeInc) hints.increments = pairAt(values, 9, true);
    if (flags & pAspect) {
        hints.minAspect = pairAt(values, 11, true);
        hints.maxAspect = pairAt(values, 13, true);
    }
    if (flags & pBaseSize) hints.base = pairAt(values, 15, false);
    return hints;
}

X11SizeHints::Size X11SizeHints::constrain(Size wanted) const {
    // 64 bits keep the aspect products below from overflowing.
    std::int64_t width = wanted.first;
    std::int64_t height = wanted.second;
    if (maximum) {
        width = std::min<std::int64_t>(width, maximum->first);
        height = std::min<std::int64_t>(height, maximum->second);
    }
    // The aspect is of the size past the base size, where there is one.
    const Size aspectBase = base.value_or(Size{0, 0});
    std::int64_t dw = width - aspectBase.first;
    std::int64_t dh = height - aspectBase.second;
    if (dw > 0 && dh > 0) {
        // Too wide: narrower; too tall: lower. Never larger than asked.
        if (maxAspect && dw * maxAspect->second > dh * maxAspect->first) {
            dw = dh * maxAspect->first / maxAspect->second;
        }
        if (minAspect && dw * minAspect->second < dh * minAspect->first) {
            dh = dw * minAspect->second / minAspect->first;
        }
        width = aspectBase.first + dw;
        height = aspectBase.second + dh;
    }
    auto result = Size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    if (increments) {
        // Steps count from the base size, else from the minimum (ICCCM).
        const Size from = base.value_or(minimum.value_or(Size{0, 0}));
        result.first = stepDown(result.first, from.first, increments->first);
        result.second = stepDown(result.second, from.second, increments->second);
    }
    // Applied after the maximum, aspect and steps, so the minimum wins over all of them.
    if (minimum) {
        result.first = std::max(result.first, minimum->first);
        result.second = std::max(result.second, minimum->second);
    }
    // A section smaller than its decoration gives a zero or negative box, which ends up here as 1.
    result.first = std::max(result.first, 1);
    result.second = std::max(result.second, 1);
    return result;
}

DeviceRect X11SizeHints::fit(const DeviceRect& section, Size decoration, const DeviceRect& workArea,
                             std::optional<Size> given) const {
    Size box{section.width - decoration.first, section.height - decoration.second};
    if (given && given->first > 0 && given->second > 0) {
        // The largest size of the given shape within the box.
        const std::int64_t gw = given->first;
        const std::int64_t gh = given->second;
        // The wider shape is limited by the box's width, the other by its height. A given 1600 x
        // 900 in an 800 x 600 box keeps width 800 and gets height 800 * 900 / 1600 = 450.
        if (gw * box.second > gh * box.first) {
            box.second = static_cast<std::int32_t>(box.first * gh / gw);
        } else {
            box.first = static_cast<std::int32_t>(box.second * gw / gh);
        }
    }
    const Size client = constrain(box);
    const std::int32_t width = client.first + decoration.first;
    const std::int32_t height = client.second + decoration.second;
    return {placeAlong(section.x, section.width, width, workArea.x, workArea.width),
            placeAlong(section.y, section.height, height, workArea.y, workArea.height), width,
            height};
}

}  // namespace zelvaro
