/*
 * Defines the logging categories once for the whole program; QtWarningMsg is the lowest level each
 * enables by default.
 */
#include "platform/LogCategories.h"

namespace zelvaro {
Q_LOGGING_CATEGORY(logEngine, "zelvaro.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(logX11, "zelvaro.x11", QtWarningMsg)
Q_LOGGING_CATEGORY(logOverlay, "zelvaro.overlay", QtWarningMsg)
Q_LOGGING_CATEGORY(logPanel, "zelvaro.panel", QtWarningMsg)
Q_LOGGING_CATEGORY(logDbus, "zelvaro.dbus", QtWarningMsg)
}  // namespace zelvaro
