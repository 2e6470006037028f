#pragma once

#include "platform/SessionSupport.h"

namespace zelvaro {

class GnomeShellLink;

// In GNOME, Wayland and X11 sessions alike, Zelvaro can move windows exactly while its
// extension answers on the bus.
class GnomeSessionSupport : public SessionSupport {
  public:
    explicit GnomeSessionSupport(GnomeShellLink& link) : link_(link) {}
    bool isSupportedSession() override;
    bool isWaylandSession() override;
    bool isGnomeSession() override { return true; }

  private:
    GnomeShellLink& link_;
};

}  // namespace zelvaro
