#pragma once

#include <optional>

#include "platform/Geometry.h"

namespace zelvaro {

// Recognises a shake of the dragged window from the pointer's samples: a reversal of
// direction with an acceleration above a threshold, at most once per toggle spacing. Only
// samples of one gesture are compared: a gesture ends at the mouse-up and at any pause
// longer than gestureGap, so that a sample left by an earlier drag, a maximize or a
// program's own move never meets the first sample of the next drag.
class ShakeTracker {
  public:
    // Least time between two shake toggles, in seconds.
    static constexpr double toggleSpacing = 0.75;
    // Longest time between two samples of one gesture, in seconds. A drag's moves come many
    // times a second; a longer pause is another gesture.
    static constexpr double gestureGap = 0.25;
    // Least time between two samples compared, in seconds: half a mouse's report interval.
    static constexpr double shortestInterval = 0.004;

    // Takes one sample at `location` and `time` (seconds); true when it counts as a shake,
    // which the caller answers by toggling the overlay.
    bool sample(Point location, double time, double accelerationThreshold);
    // Forgets the samples: the next sample starts a new gesture.
    void endGesture();
    // Ends the gesture and holds back toggles until 2 × toggleSpacing after `now`.
    void reset(double now);

    const std::optional<double>& lastMouseTime() const { return lastMouseTime_; }

  private:
    std::optional<Point> lastMouseLocation_;
    std::optional<Point> lastMouseVelocity_;  // points per second
    std::optional<double> lastMouseTime_;
    double lastShakeToggleTime_ = 0;
};

}  // namespace zelvaro
