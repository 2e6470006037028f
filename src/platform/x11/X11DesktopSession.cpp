/*
 * Settles Qt's platform before the application object exists, checks that the display answers, and
 * later builds the connected backend. prepareApplication() has to run before the QApplication is
 * constructed, since Qt reads QT_QPA_PLATFORM there; connect() has to run after it, since it reads
 * qGuiApp. Both report failure as text for the user: the first returns it, the second fills
 * `error` and returns null.
 */
#include "platform/x11/X11DesktopSession.h"

#include <QGuiApplication>
#include <cstdlib>

#include "platform/x11/X11Backend.h"
#include "platform/x11/X11DisplayProbe.h"

namespace zelvaro {

std::string X11DesktopSession::displayName() const {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0' ? std::string(display) : std::string();
}

std::optional<std::string> X11DesktopSession::prepareApplication() {
    // Zelvaro's windows rely on X11 (override-redirect overlays), so Qt must use xcb even
    // where a Wayland compositor also offers X11 through Xwayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // Read back after the default is set, so an unset variable counts as xcb; with "offscreen" the
    // probe is skipped.
    const bool onX11 = qgetenv("QT_QPA_PLATFORM") == "xcb";
    if (onX11 && !xDisplayAnswers()) {
        const std::string display = displayName();
        return display.empty() ? "Zelvaro needs an X11 session, and DISPLAY is not set."
                               : "Zelvaro needs an X11 session, and the X display \"" + display +
                                     "\" does not answer.";
    }
    return std::nullopt;
}

std::unique_ptr<DesktopBackend> X11DesktopSession::connect(std::string& error) {
    auto backend = std::make_unique<X11Backend>(nullptr, qGuiApp->devicePixelRatio());
    if (!backend->isConnected()) {
        const char* display = std::getenv("DISPLAY");
        error =
            std::string("Zelvaro needs an X11 session, and it cannot connect to the X display \"") +
            (display != nullptr ? display : "") + "\".";
        return nullptr;
    }
    error.clear();
    return backend;
}

}  // namespace zelvaro
