#pragma once

#include <functional>
#include <vector>

#include "platform/ScreenSource.h"

namespace zelvaro {

class GnomeShellLink;

// The shell's monitors and work areas, as the extension last reported them.
class GnomeScreens : public ScreenSource {
  public:
    explicit GnomeScreens(GnomeShellLink& link) : link_(link) {}
    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    void observeScreenChanges(std::function<void()> onChange) override;
    void notifyChanged();

  private:
    GnomeShellLink& link_;
    std::vector<std::function<void()>> observers_;
};

}  // namespace zelvaro
