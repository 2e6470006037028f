#pragma once

namespace zelvaro {

class Clock {
  public:
    virtual ~Clock() = default;
    // Wall-clock time in seconds since 1970-01-01.
    virtual double now() const = 0;
};

}  // namespace zelvaro
