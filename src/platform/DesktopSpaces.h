#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace zelvaro {

class DesktopSpaces {
  public:
    virtual ~DesktopSpaces() = default;
    // Identifier of the desktop shown now, or none when the platform does not say.
    virtual std::optional<std::int64_t> currentSpaceId() const = 0;
    // Called on the main thread after the user switched desktops.
    virtual void observeSpaceChanges(std::function<void()> onChange) = 0;
};

}  // namespace zelvaro
