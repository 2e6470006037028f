#pragma once

#include <string>
#include <vector>

namespace zelvaro::gnometest {

class GnomeShellSession;

// Gives the session's monitors the scales asked for, one per monitor in the order Mutter
// lists them, through Mutter's display configuration interface as GNOME's display settings
// do; they are laid out left to right along the top, the first one primary. A scale must be
// one Mutter offers for the monitor's mode (fractional ones only with the experimental
// feature scale-monitor-framebuffer, which also makes the shell's pixels logical). Returns
// why it could not; empty when the monitors have the scales.
std::string setMonitorScales(GnomeShellSession& session, const std::vector<double>& scales);

// Switches monitors off and on again, one flag per monitor in Mutter's order, as a monitor
// unplugged and plugged in again: those shown are laid out as above at scale 1.
std::string setMonitorsShown(GnomeShellSession& session, const std::vector<bool>& shown);

}  // namespace zelvaro::gnometest
