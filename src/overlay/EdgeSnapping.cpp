/*
 * Works out each axis on its own: the targets lying beside the frame give a list of lines, and
 * snapSpan pulls the dragged edges of that axis onto the nearest of them. Both axes test against
 * the frame as it came in, so the result does not depend on which one is done first.
 */
#include "overlay/EdgeSnapping.h"

#include <cmath>
#include <optional>

namespace zelvaro {

namespace {

// One axis of a frame: its low and high edge, and which of them are dragged.
struct Span {
    double low;
    double high;
    bool dragLow;
    bool dragHigh;
};

// True when the two ranges overlap or the gap between them is at most `distance`: 0 to 100 and 105
// to 200 are near at 8, since 105 <= 108.
bool near(double aLow, double aHigh, double bLow, double bHigh, double distance) {
    return aLow <= bHigh + distance && bLow <= aHigh + distance;
}

// The lines a span may snap to: the edges, on this axis, of every target beside it.
std::vector<double> linesFor(const std::vector<Frame>& targets, bool horizontal, const Frame& frame,
                             double distance) {
    std::vector<double> lines;
    for (const Frame& target : targets) {
        const bool beside =
            horizontal ? near(frame.minY(), frame.maxY(), target.minY(), target.maxY(), distance)
                       : near(frame.minX(), frame.maxX(), target.minX(), target.maxX(), distance);
        if (!beside) continue;
        lines.push_back(horizontal ? target.minX() : target.minY());
        lines.push_back(horizontal ? target.maxX() : target.maxY());
    }
    return lines;
}

// The smallest pull within `distance` that brings `edge` onto one of `lines`.
std::optional<double> pull(double edge, const std::vector<double>& lines, double distance) {
    std::optional<double> best;
    for (double line : lines) {
        const double d = line - edge;
        if (std::abs(d) <= distance && (!best || std::abs(d) < std::abs(*best))) best = d;
    }
    return best;
}

Span snapSpan(Span span, const std::vector<double>& lines, double distance, double minimumSize) {
    if (span.dragLow && span.dragHigh) {
        auto low = pull(span.low, lines, distance);
        auto high = pull(span.high, lines, distance);
        std::optional<double> d = low;
        if (high && (!d || std::abs(*high) < std::abs(*d))) d = high;
        if (d) {
            span.low += *d;
            span.high += *d;
        }
        return span;
    }
    if (span.dragLow) {
        // A snap that would make the span too small is dropped, not shortened: the edge stays
        // where it was dragged.
        if (auto d = pull(span.low, lines, distance);
            d && span.high - (span.low + *d) >= minimumSize)
            span.low += *d;
    }
    if (span.dragHigh) {
        if (auto d = pull(span.high, lines, distance);
            d && span.high + *d - span.low >= minimumSize)
            span.high += *d;
    }
    return span;
}

}  // namespace

Frame snapEdges(const Frame& frame, FrameEdges edges, const std::vector<Frame>& targets,
                double distance, double minimumSize) {
    const Span x = snapSpan({frame.minX(), frame.maxX(), edges.left, edges.right},
                            linesFor(targets, true, frame, distance), distance, minimumSize);
    const Span y = snapSpan({frame.minY(), frame.maxY(), edges.bottom, edges.top},
                            linesFor(targets, false, frame, distance), distance, minimumSize);
    return {x.low, y.low, x.high - x.low, y.high - y.low};
}

}  // namespace zelvaro
