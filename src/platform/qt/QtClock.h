#pragma once

#include "platform/Clock.h"

namespace zelvaro {

// The system's wall clock.
class QtClock : public Clock {
  public:
    double now() const override;
};

}  // namespace zelvaro
