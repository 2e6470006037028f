#pragma once

#include <string>

namespace zelvaro::gnometest {

class GnomeShellSession;

// Gives the session's only monitor the scale asked for through Mutter's display
// configuration interface, as GNOME's display settings do; the scale must be one Mutter
// offers for the monitor's mode (fractional ones only with the experimental feature
// scale-monitor-framebuffer, which also makes the shell's pixels logical). Returns why it
// could not; empty when the monitor has the scale.
std::string setMonitorScale(GnomeShellSession& session, double scale);

}  // namespace zelvaro::gnometest
