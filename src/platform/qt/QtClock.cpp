/*
 * Gives wall-clock time in seconds since the epoch, with fractions of a second.
 */
#include "platform/qt/QtClock.h"

#include <chrono>

namespace zelvaro {

double QtClock::now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

}  // namespace zelvaro
