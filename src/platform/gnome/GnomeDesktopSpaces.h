/*
 * Presents the shell's active workspace as the current space and keeps the callbacks for its
 * changes. notifyChanged does not compare workspaces; its caller decides when a change happened.
 */
#pragma once

#include <functional>
#include <vector>

#include "platform/DesktopSpaces.h"

namespace zelvaro {

class GnomeShellLink;

// The shell's active workspace, by index.
class GnomeDesktopSpaces : public DesktopSpaces {
  public:
    explicit GnomeDesktopSpaces(GnomeShellLink& link) : link_(link) {}
    std::optional<std::int64_t> currentSpaceId() const override;
    void observeSpaceChanges(std::function<void()> onChange) override;
    void notifyChanged();

  private:
    GnomeShellLink& link_;
    // Callbacks are only ever added, so what they capture must stay valid as long as notifyChanged
    // may be called.
    std::vector<std::function<void()>> observers_;
};

}  // namespace zelvaro
