#pragma once

#include <optional>

#include "platform/Geometry.h"

namespace zelvaro {

// Recognises a shake of the dragged window from the pointer's samples: a reversal of
// direction with an acceleration above a threshold, at most once per toggle spacing.
class ShakeTracker {
  public:
    // Least time between two shake toggles, in seconds.
    static constexpr double toggleSpacing = 0.75;

    // Takes one sample at `location` and `time` (seconds); true when it counts as a shake,
    // which the caller answers by toggling the overlay.
    bool sample(Point location, double time, double accelerationThreshold);
    // Forgets the samples and holds back toggles until 2 × toggleSpacing after `now`.
    void reset(double now);

    const std::optional<double>& lastMouseTime() const { return lastMouseTime_; }

  private:
    std::optional<Point> lastMouseLocation_;
    std::optional<Point> lastMouseVelocity_;  // points per second
    std::optional<double> lastMouseTime_;
    double lastShakeToggleTime_ = 0;
};

}  // namespace zelvaro
