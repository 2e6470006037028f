/*
 * Answers the D-Bus methods by passing each to a handler installed later, and turns a handler's
 * ControlError into a D-Bus error reply. Each slot first asks ready(), which itself replies
 * "Starting" when the handler is missing, so the slot can simply return. The two properties are
 * served from cached copies that refreshProperties() renews, announcing just the differences.
 */
#include "app/ControlService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

#include "app/ApplicationInterface.h"

namespace zelvaro {

ControlService::ControlService(QObject* parent) : QObject(parent) {
    new ApplicationInterface(*this);  // owned by this object, as Qt's adaptors are
}

// The handlers are stored before followLayouts is called, because its callback runs
// refreshProperties(), which reads handlers_ and may be called straight away.
void ControlService::setHandlers(Handlers handlers) {
    handlers_ = std::move(handlers);
    if (handlers_.followLayouts) handlers_.followLayouts(this, [this] { refreshProperties(); });
}

void ControlService::refreshProperties() {
    if (!handlers_.listLayouts) return;
    const auto [names, selected] = handlers_.listLayouts();
    QStringList layouts;
    for (const std::string& name : names) layouts.push_back(QString::fromStdString(name));
    const QString current = QString::fromStdString(selected);
    QVariantMap changed;
    // Only differences are collected: picking another layout from an unchanged list announces
    // CurrentLayout alone. The caches are updated before the signal goes out, so a client that
    // reads the properties in response gets the new values.
    if (layouts != layouts_) changed.insert(QStringLiteral("Layouts"), layouts);
    if (current != currentLayout_) changed.insert(QStringLiteral("CurrentLayout"), current);
    layouts_ = layouts;
    currentLayout_ = current;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The signal's three arguments are the interface, the changed values and the names of
    // properties changed without a value; the last is empty because the values are sent along.
    signal << QString::fromLatin1(interfaceName) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// Once an error reply is sent, Qt ignores the slot's return value and output arguments, so the
// slots may return normally afterwards.
void ControlService::refuse(const ControlError& error) {
    if (!calledFromDBus()) return;
    sendErrorReply(QString::fromLatin1(errorPrefix) + QString::fromStdString(error.name),
                   QString::fromStdString(error.message));
}

bool ControlService::ready(bool set) {
    if (set) return true;
    refuse({"Starting", "Zelvaro is still starting."});
    return false;
}

// The return value becomes the first output argument on the bus and `selected` the second,
// matching the introspection text.
QStringList ControlService::ListLayouts(QString& selected) {
    QStringList names;
    if (!ready(static_cast<bool>(handlers_.listLayouts))) return names;
    const auto [layouts, current] = handlers_.listLayouts();
    for (const std::string& name : layouts) names.push_back(QString::fromStdString(name));
    selected = QString::fromStdString(current);
    return names;
}

void ControlService::SelectLayout(const QString& name) {
    if (!ready(static_cast<bool>(handlers_.selectLayout))) return;
    if (auto error = handlers_.selectLayout(name.toStdString())) refuse(*error);
}

void ControlService::Snap(const QString& target) {
    if (!ready(static_cast<bool>(handlers_.snap))) return;
    if (auto error = handlers_.snap(target.toStdString())) refuse(*error);
}

void ControlService::OpenPanel() {
    if (!ready(static_cast<bool>(handlers_.openPanel))) return;
    handlers_.openPanel();
}

void ControlService::EditLayout() {
    if (!ready(static_cast<bool>(handlers_.editLayout))) return;
    if (auto error = handlers_.editLayout()) refuse(*error);
}

// The timer holds its own copy of the handler, so replacing the handlers in the meantime does not
// affect it. With this object as its context, the call is dropped if the service is destroyed
// first.
void ControlService::Quit() {
    if (!ready(static_cast<bool>(handlers_.quit))) return;
    // After the reply has gone out: the caller waits for it.
    QTimer::singleShot(0, this, [quit = handlers_.quit] { quit(); });
}

}  // namespace zelvaro
