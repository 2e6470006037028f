#pragma once

#include <functional>
#include <vector>

#include "platform/ScreenSource.h"

namespace zelvaro {

class GnomeShellLink;

// The shell's monitors and work areas, as the extension last reported them and reports them
// again at each change: a screen's visibleFrame, which sections are laid out in, is its
// monitor's work area (less the top bar and any docks the shell counts).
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
