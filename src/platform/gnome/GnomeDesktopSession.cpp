/*
 * Recognises a GNOME session from the environment, chooses Qt's platform plugin and creates the
 * backend on the session bus. The plugin choice goes through an environment variable that Qt reads
 * while the application object is constructed, so prepareApplication has to run before that.
 */
#include "platform/gnome/GnomeDesktopSession.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/gnome/GnomeShellBackend.h"

namespace zelvaro {

bool GnomeDesktopSession::isCurrent() {
    // A list such as "ubuntu:GNOME" or "GNOME-Classic:GNOME".
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Whole entries are compared, ignoring case: "ubuntu:GNOME" matches by its second entry, while
    // "GNOME-Classic" alone does not.
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

std::string GnomeDesktopSession::displayName() const {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    return (wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : wayland).toStdString();
}

std::optional<std::string> GnomeDesktopSession::prepareApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland");
    }
    return std::nullopt;
}

std::unique_ptr<DesktopBackend> GnomeDesktopSession::connect(std::string& error) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        error = "Zelvaro needs the session bus to reach GNOME Shell, and it cannot connect to it.";
        return nullptr;
    }
    // Drops text left by an earlier attempt, so that error is empty whenever a backend is
    // returned.
    error.clear();
    return std::make_unique<GnomeShellBackend>(bus);
}

}  // namespace zelvaro
