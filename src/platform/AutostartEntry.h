#pragma once

#include <optional>
#include <string>

namespace zelvaro {

enum class AutostartStatus { notRegistered, enabled };

// Starting Zelvaro at login (on Linux an XDG autostart entry).
class AutostartEntry {
  public:
    virtual ~AutostartEntry() = default;
    virtual AutostartStatus status() const = 0;
    // Each gives the error's description on failure, none on success.
    virtual std::optional<std::string> registerItem() = 0;
    virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace zelvaro
