#pragma once

#include <QLoggingCategory>

// Diagnostic logs for bug reports, off below warnings unless the user turns them up, e.g.
// QT_LOGGING_RULES="zelvaro.*.debug=true". The one-line console messages are not logs.
namespace zelvaro {
Q_DECLARE_LOGGING_CATEGORY(logEngine)   // zelvaro.engine: a drag's decisions
Q_DECLARE_LOGGING_CATEGORY(logX11)      // zelvaro.x11: placements asked and received
Q_DECLARE_LOGGING_CATEGORY(logOverlay)  // zelvaro.overlay: the overlay shown and hidden
Q_DECLARE_LOGGING_CATEGORY(logPanel)    // zelvaro.panel: the control panel's actions
Q_DECLARE_LOGGING_CATEGORY(logDbus)     // zelvaro.dbus: calls to the running Zelvaro
}  // namespace zelvaro
