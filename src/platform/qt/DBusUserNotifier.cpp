#include "platform/qt/DBusUserNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace zelvaro {

DBusUserNotifier::DBusUserNotifier(QDBusConnection bus, std::string applicationId)
    : bus_(std::move(bus)), applicationId_(std::move(applicationId)) {}

void DBusUserNotifier::notify(const std::string& summary, const std::string& body) {
    if (!shown_.emplace(summary, body).second) return;
    if (!bus_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString id = QString::fromStdString(applicationId_);
    QVariantMap hints;
    // Lets the server show Zelvaro's name and icon from its desktop entry.
    hints.insert(QStringLiteral("desktop-entry"), id);
    call << QStringLiteral("Zelvaro") << 0U << id << QString::fromStdString(summary)
         << QString::fromStdString(body) << QStringList() << hints << -1;
    // Not waited for: a server that is slow or missing must not hold up the program, and
    // one that starts on demand (a bus-activated server at login) still gets it.
    bus_.send(call);
}

}  // namespace zelvaro
