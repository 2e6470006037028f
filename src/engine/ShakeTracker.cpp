#include "engine/ShakeTracker.h"

#include <cmath>

namespace zelvaro {

namespace {

bool opposite(double now, double before) {
    return (now > 0 && before < 0) || (now < 0 && before > 0);
}

}  // namespace

bool ShakeTracker::sample(Point location, double time, double accelerationThreshold) {
    if (!lastMouseLocation_ || !lastMouseTime_) {
        lastMouseLocation_ = location;
        lastMouseTime_ = time;
        return false;
    }
    const double dt = time - *lastMouseTime_;
    if (dt > 0 && dt < shortestInterval) {
        // Moves read in one burst (reports that queued while the program was busy) are
        // closer in time than the hand made them, and a pixel of tremor between them would
        // read as a violent reversal: the sample is left out, and the next one spans both.
        return false;
    }
    if (!(dt > 0 && dt <= gestureGap)) {
        // A new gesture: after a pause, nothing connects the two samples. Two samples at
        // one clock reading give no velocity, and an infinite one would make the next
        // ordinary sample look like a violent reversal; a clock set back gives none either.
        lastMouseVelocity_.reset();
        lastMouseLocation_ = location;
        lastMouseTime_ = time;
        return false;
    }
    const Point velocity{(location.x - lastMouseLocation_->x) / dt,
                         (location.y - lastMouseLocation_->y) / dt};
    bool shake = false;
    if (lastMouseVelocity_) {
        const Point last = *lastMouseVelocity_;
        const bool reversed = opposite(velocity.x, last.x) || opposite(velocity.y, last.y);
        if (reversed) {
            const double ax = (velocity.x - last.x) / dt;
            const double ay = (velocity.y - last.y) / dt;
            const double acceleration = std::sqrt(ax * ax + ay * ay);
            if (acceleration > accelerationThreshold &&
                time - lastShakeToggleTime_ > toggleSpacing) {
                lastShakeToggleTime_ = time;
                shake = true;
            }
        }
    }
    lastMouseVelocity_ = velocity;
    lastMouseLocation_ = location;
    lastMouseTime_ = time;
    return shake;
}

void ShakeTracker::endGesture() {
    lastMouseLocation_.reset();
    lastMouseVelocity_.reset();
    lastMouseTime_.reset();
}

void ShakeTracker::reset(double now) {
    endGesture();
    lastShakeToggleTime_ = now + toggleSpacing;
}

}  // namespace zelvaro
