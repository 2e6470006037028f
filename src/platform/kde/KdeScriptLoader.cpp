#include "platform/kde/KdeScriptLoader.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>

#include "platform/Console.h"

namespace zelvaro {

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");

QDBusMessage scriptingCall(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kwinService, scriptingPath, scriptingInterface, method);
    call.setArguments(arguments);
    return call;
}

}  // namespace

KdeScriptLoader::KdeScriptLoader(QDBusConnection connection, QString mainScriptFile,
                                 QObject* parent)
    : QObject(parent),
      connection_(std::move(connection)),
      file_(std::move(mainScriptFile)),
      watcher_(kwinService, connection_, QDBusServiceWatcher::WatchForRegistration) {
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        std::string error;
        if (!load(error)) Console::printLine(error);
    });
}

KdeScriptLoader::~KdeScriptLoader() {
    if (loaded_ && isKwinRunning()) unload();
}

bool KdeScriptLoader::isKwinRunning() const {
    return connection_.interface()->isServiceRegistered(kwinService).value();
}

bool KdeScriptLoader::scriptLoaded() const {
    if (!loaded_) return false;
    const QDBusMessage answer = connection_.call(
        scriptingCall(QStringLiteral("isScriptLoaded"), {QLatin1String(scriptName)}), QDBus::Block,
        1000);
    // Only KWin's plain "no" counts: a busy or confused KWin has not unloaded anything.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return true;
    return answer.arguments().first().toBool();
}

void KdeScriptLoader::unload() {
    connection_.call(scriptingCall(QStringLiteral("unloadScript"), {QLatin1String(scriptName)}));
    loaded_ = false;
}

bool KdeScriptLoader::load(std::string& error) {
    if (!QFileInfo::exists(file_)) {
        error = "The KWin script is missing: " + file_.toStdString();
        return false;
    }
    if (!isKwinRunning()) {
        error = "KWin is not on the session bus";
        return false;
    }
    // KWin lets an unloaded script go at its next turn of the event loop, and a script of the
    // same name loaded before that never runs: each question is a round trip that gives it
    // that turn.
    for (int asked = 0; asked < 50; ++asked) {
        const QDBusReply<bool> present = connection_.call(
            scriptingCall(QStringLiteral("isScriptLoaded"), {QLatin1String(scriptName)}));
        if (!present.isValid() || !present.value()) break;
        unload();
    }
    // The installed package enabled in KWin's settings runs on its own: one instance only.
    const QDBusReply<bool> enabled = connection_.call(
        scriptingCall(QStringLiteral("isScriptLoaded"), {QLatin1String(packageId)}));
    if (enabled.isValid() && enabled.value())
        connection_.call(scriptingCall(QStringLiteral("unloadScript"), {QLatin1String(packageId)}));
    const QDBusReply<int> id = connection_.call(
        scriptingCall(QStringLiteral("loadScript"), {file_, QLatin1String(scriptName)}));
    if (!id.isValid() || id.value() < 0) {
        error = "KWin refused the script: " + (id.isValid() ? std::string("loadScript gave no id")
                                                            : id.error().message().toStdString());
        return false;
    }
    // KWin's start runs the scripts loaded and not yet running, ours among them; it also
    // unloads scripts named after an installed package that KWin's settings do not enable,
    // which ours is not.
    const QDBusMessage started = connection_.call(scriptingCall(QStringLiteral("start")));
    if (started.type() == QDBusMessage::ErrorMessage) {
        error = "KWin did not start the script: " + started.errorMessage().toStdString();
        return false;
    }
    loaded_ = true;
    return true;
}

}  // namespace zelvaro
