#pragma once

#include <QDBusConnection>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gnome/GnomeShellState.h"

namespace zelvaro {

// What Mutter's display configuration (org.gnome.Mutter.DisplayConfig on the session bus,
// as GNOME's display settings read it) says each monitor is: the shell's own monitor list
// tells only where monitors are, and a monitor's layouts must follow the monitor itself.
class GnomeDisplayConfig {
  public:
    // One logical monitor: where it starts in the shell's coordinates and its first
    // physical monitor (a mirrored one has more; as on X11 the first names it).
    struct Monitor {
        DevicePoint origin;
        std::string connector;
        std::string vendor;
        std::string product;
        std::string serial;
    };

    // The logical monitors; none when Mutter does not answer.
    static std::optional<std::vector<Monitor>> read(const QDBusConnection& connection);
    // Gives each shell monitor the identity of the logical monitor that starts where it
    // does; a monitor without one keeps none.
    static void identify(std::vector<GnomeMonitor>& monitors, const std::vector<Monitor>& known);
    // The EDID identity as text from Mutter's fields, empty when Mutter knows none of them.
    static std::string edidText(const Monitor& monitor);
};

}  // namespace zelvaro
