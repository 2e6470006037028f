#pragma once

#include <optional>
#include <string>

namespace zelvaro {

enum class LoginItemStatus { notRegistered, enabled };

// Starting Zelvaro at login.
class LoginItems {
  public:
    virtual ~LoginItems() = default;
    virtual LoginItemStatus status() const = 0;
    // Each gives the error's description on failure, none on success.
    virtual std::optional<std::string> registerItem() = 0;
    virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace zelvaro
