#pragma once

#include <cstdint>

#include "platform/ActiveWindowSource.h"

namespace zelvaro {

class GnomeShellLink;

// The shell's focused window. Zelvaro's own windows are those of its own process.
class GnomeActiveWindow : public ActiveWindowSource {
  public:
    GnomeActiveWindow(GnomeShellLink& link, std::uint32_t ownPid) : link_(link), ownPid_(ownPid) {}
    std::optional<ClientWindow> activeWindow() override;
    bool isOwnWindow(ClientWindow window) override;

  private:
    GnomeShellLink& link_;
    std::uint32_t ownPid_;
};

}  // namespace zelvaro
