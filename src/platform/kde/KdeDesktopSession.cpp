/*
 * Tells from the environment whether this is a KDE session on Wayland, points Qt at its Wayland
 * platform and builds the backend from the session bus and the path of the KWin script.
 * prepareApplication has to run before the application object is made, because Qt picks its
 * platform then. connect needs that object to exist, since the fallback path in scriptFile is
 * built from the application's directory.
 */
#include "platform/kde/KdeDesktopSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>
#include <cstdlib>
#include <string_view>

#include "platform/Console.h"
#include "platform/kde/KdeBackend.h"

namespace zelvaro {

namespace {

// An unset variable reads as empty, so callers need no null check. The view points into the
// environment itself and holds only until that variable is changed.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool KdeDesktopSession::isKdeWaylandSession() {
    // XDG_CURRENT_DESKTOP is a colon-separated list.
    const std::string_view desktops = variable("XDG_CURRENT_DESKTOP");
    bool kde = false;
    std::size_t start = 0;
    // With "ubuntu:KDE", 10 characters long, the parts are 0 to 6 and 7 to 10; then start becomes
    // 11 and the loop ends. Whole parts are compared, so "KDE2" does not count.
    while (start <= desktops.size()) {
        const std::size_t end = std::min(desktops.find(':', start), desktops.size());
        if (desktops.substr(start, end - start) == "KDE") kde = true;
        start = end + 1;
    }
    // The display itself, not XDG_SESSION_TYPE: the key state and Zelvaro's own windows are
    // Wayland clients of KWin.
    return kde && !variable("WAYLAND_DISPLAY").empty();
}

std::string KdeDesktopSession::scriptFile() {
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("kwin/scripts/zelvaro/contents/code/main.js"));
    if (!installed.isEmpty()) return installed.toStdString();
    return (QCoreApplication::applicationDirPath() +
            QStringLiteral("/kwin-script/contents/code/main.js"))
        .toStdString();
}

std::string KdeDesktopSession::displayName() const {
    return std::string(variable("WAYLAND_DISPLAY"));
}

std::optional<std::string> KdeDesktopSession::prepareApplication() {
    // Qt would take Xwayland where XDG_SESSION_TYPE is not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "wayland");
    return std::nullopt;
}

std::unique_ptr<DesktopBackend> KdeDesktopSession::connect(std::string& error) {
    auto backend = std::make_unique<KdeBackend>(QDBusConnection::sessionBus(),
                                                QString::fromStdString(scriptFile()));
    if (!backend->connect(error)) return nullptr;
    // A key state error is only printed and the backend is still returned; null comes back only
    // when connect itself fails.
    if (!backend->keyStateError().empty()) Console::printLine(backend->keyStateError());
    return backend;
}

}  // namespace zelvaro
