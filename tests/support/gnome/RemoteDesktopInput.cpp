/*
 * Opens an input session with the compositor over D-Bus and forwards pointer, button and key
 * events to it as blocking calls. The constructor asks for the session, keeps its object path and
 * starts it; later events go to that path, and the destructor stops the session. An empty path
 * means there is no session to stop.
 */
#include "support/gnome/RemoteDesktopInput.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>

namespace zelvaro::gnometest {

namespace {
const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
}  // namespace

RemoteDesktopInput::RemoteDesktopInput(QDBusConnection connection)
    : connection_(std::move(connection)) {
    const QDBusMessage create =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                       service, QStringLiteral("CreateSession"));
    const QDBusMessage reply = connection_.call(create);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        failure_ = QStringLiteral("CreateSession: ") + reply.errorMessage();
        return;
    }
    sessionPath_ = reply.arguments().first().value<QDBusObjectPath>().path();
    // Clearing the path when Start fails keeps the destructor from sending Stop to a session that
    // was not started.
    if (!callSession(QStringLiteral("Start"), {})) sessionPath_.clear();
}

RemoteDesktopInput::~RemoteDesktopInput() {
    if (!sessionPath_.isEmpty()) callSession(QStringLiteral("Stop"), {});
}

bool RemoteDesktopInput::callSession(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, sessionPath_, sessionInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = connection_.call(message);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    failure_ = method + QStringLiteral(": ") + reply.errorMessage();
    return false;
}

bool RemoteDesktopInput::moveBy(double dx, double dy) {
    return callSession(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy});
}

bool RemoteDesktopInput::button(std::uint32_t code, bool pressed) {
    // The QVariant's type picks the D-Bus type: a button code goes out as a signed integer, a
    // keysym in key() as an unsigned one.
    return callSession(QStringLiteral("NotifyPointerButton"), {static_cast<int>(code), pressed});
}

bool RemoteDesktopInput::key(std::uint32_t keysym, bool pressed) {
    return callSession(QStringLiteral("NotifyKeyboardKeysym"), {keysym, pressed});
}

bool RemoteDesktopInput::moveAtMouseRate(int steps, double dx, double dy,
                                         std::chrono::milliseconds interval) {
    int sent = 0;
    bool ok = true;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    // The first motion goes out one interval after the start, so 5 steps at 8 ms take about 40 ms;
    // a failed motion ends the loop early.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ok = ok && moveBy(dx, dy);
        if (++sent >= steps || !ok) loop.quit();
    });
    timer.start();
    // Entered with zero steps, the loop would still send one motion before the count is looked at.
    if (steps > 0) loop.exec();
    return ok;
}

}  // namespace zelvaro::gnometest
