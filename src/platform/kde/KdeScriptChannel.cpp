/*
 * Runs a long poll over D-Bus: a nextRequests call stays unanswered until `send` queues something
 * or the keep-alive timer fires, and `flush` then answers with all that is queued. Two single-shot
 * timers take turns: keepAlive_ while a call is open with nothing to send, returnDeadline_ from an
 * answer until the next call. Reports go the other way, through the parser to the event handler.
 * Each slot first checks that its caller is KWin.
 */
#include "platform/kde/KdeScriptChannel.h"

#include <unistd.h>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "platform/Console.h"

namespace zelvaro {

namespace {

// Below the bus's default timeout of 25 s, after which KWin drops the call without a word.
constexpr int keepAliveMs = 20000;
// A script calls again at once after an answer; one that does not within this was unloaded.
constexpr int returnMs = 3000;

}  // namespace

KdeScriptChannel::KdeScriptChannel(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
    keepAlive_.setSingleShot(true);
    keepAlive_.setInterval(keepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] { flush(); });
    returnDeadline_.setSingleShot(true);
    returnDeadline_.setInterval(returnMs);
    connect(&returnDeadline_, &QTimer::timeout, this, [this] {
        if (lostHandler_) lostHandler_();
    });
}

void KdeScriptChannel::setTiming(int keepAliveMs, int returnMs) {
    // A timer that is already running starts over with its new interval.
    keepAlive_.setInterval(keepAliveMs);
    returnDeadline_.setInterval(returnMs);
}

KdeScriptChannel::~KdeScriptChannel() { connection_.unregisterObject(QLatin1String(objectPath)); }

bool KdeScriptChannel::exportObject(std::string& error) {
    if (!connection_.registerObject(QLatin1String(objectPath), this,
                                    QDBusConnection::ExportAllSlots)) {
        error = "Cannot export the KWin script's object: " +
                connection_.lastError().message().toStdString();
        return false;
    }
    return true;
}

// Only to be called from within a slot, since message() is the D-Bus call being handled. The owner
// is asked for at each call, so a restarted KWin is recognised under its new bus name.
bool KdeScriptChannel::fromKwin() {
    const QDBusReply<QString> owner =
        connection_.interface()->serviceOwner(QStringLiteral("org.kde.KWin"));
    if (owner.isValid() && owner.value() == message().service()) return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only KWin may call this"));
    return false;
}

QString KdeScriptChannel::hello() {
    if (!fromKwin()) return {};
    // A new script instance: an open call of an earlier one will never be read.
    waiting_.reset();
    returnDeadline_.stop();
    for (const auto& handler : helloHandlers_) handler();
    return QStringLiteral("{\"pid\":%1}").arg(::getpid());
}

void KdeScriptChannel::report(const QString& json) {
    if (!fromKwin()) return;
    std::string error;
    const std::optional<KdeScriptEvent> event = parseKdeScriptEvent(json.toStdString(), error);
    if (!event) {
        Console::printLine(error);
        return;
    }
    if (handler_) handler_(*event);
}

QString KdeScriptChannel::nextRequests() {
    if (!fromKwin()) return {};
    // The empty string returned below is not sent: with a delayed reply, `flush` answers the
    // stored message later.
    setDelayedReply(true);
    returnDeadline_.stop();
    waiting_ = message();
    if (!queued_.isEmpty())
        flush();
    else
        keepAlive_.start();
    return {};
}

void KdeScriptChannel::send(const std::string& requestJson) {
    queued_.append(QString::fromStdString(requestJson));
    if (waiting_) flush();
}

void KdeScriptChannel::flush() {
    keepAlive_.stop();
    if (!waiting_) return;
    // Queued requests {a} and {b} go out in that order as [{a},{b}]; with none queued the answer
    // is [].
    const QString answer = QLatin1Char('[') + queued_.join(QLatin1Char(',')) + QLatin1Char(']');
    queued_.clear();
    connection_.send(waiting_->createReply(answer));
    waiting_.reset();
    returnDeadline_.start();
}

}  // namespace zelvaro
