/*
 * Follows what a KWin shows by means of a script loaded over D-Bus. start() first offers this
 * object on the bus, then run() loads the script and starts it, and each report the script sends
 * arrives in state(). That slot replaces the whole picture at once, and the queries by process
 * read only the latest one.
 */
#include "KwinObserver.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace zelvaro::test {

namespace {

const QString serviceName = QStringLiteral("dev.zelvaro.KwinTest");
const QString objectPath = QStringLiteral("/dev/zelvaro/KwinTest");
const QString scriptName = QStringLiteral("zelvaro-test-observer");

// Only builds the message; the caller sends it over its own connection and waits for the reply.
QDBusMessage scripting(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(arguments);
    return call;
}

}  // namespace

KwinObserver::KwinObserver(QDBusConnection connection) : connection_(std::move(connection)) {}

// The scripts are unloaded while the object and name they report to still exist; those are
// withdrawn afterwards.
KwinObserver::~KwinObserver() {
    for (const QString& name : loaded_)
        connection_.call(scripting(QStringLiteral("unloadScript"), {name}));
    connection_.unregisterObject(objectPath);
    connection_.unregisterService(serviceName);
}

bool KwinObserver::start(const QString& scriptFile, std::string& error) {
    // The object is registered before the name, so whoever sees the name can already reach it, and
    // both before the script runs, so its first report has somewhere to go.
    if (!connection_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots) ||
        !connection_.registerService(serviceName)) {
        error = "cannot offer the observer on the bus: " +
                connection_.lastError().message().toStdString();
        return false;
    }
    return run(scriptFile, scriptName, error);
}

bool KwinObserver::run(const QString& scriptFile, const QString& name, std::string& error) {
    const QDBusReply<int> id =
        connection_.call(scripting(QStringLiteral("loadScript"), {scriptFile, name}));
    // A valid reply may still mean failure: an id below 0 is treated like an error reply.
    if (!id.isValid() || id.value() < 0) {
        error = "KWin did not load " + scriptFile.toStdString();
        return false;
    }
    // Noted before the script is run, so that one which loads but fails to run is still unloaded
    // at the end.
    loaded_.append(name);
    // Run alone: the Scripting object's start would unload an installed Zelvaro script that
    // KWin's settings do not enable.
    const QDBusMessage started = connection_.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"),
        QStringLiteral("/Scripting/Script") + QString::number(id.value()),
        QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")));
    if (started.type() == QDBusMessage::ErrorMessage) {
        error = "KWin did not run " + scriptFile.toStdString() + ": " +
                started.errorMessage().toStdString();
        return false;
    }
    return true;
}

void KwinObserver::state(const QString& json) {
    // Text that is not a JSON object gives an empty one, which clears the windows and desktops and
    // still counts as an update.
    const QJsonObject state = QJsonDocument::fromJson(json.toUtf8()).object();
    windows_.clear();
    for (const QJsonValue& value : state.value(QStringLiteral("windows")).toArray()) {
        const QJsonObject w = value.toObject();
        // The position and size are rounded each on its own: an x of 10.5 with a width of 300.4
        // gives 11 and 300.
        windows_.push_back(Window{
            w.value(QStringLiteral("id")).toString(),
            static_cast<qint64>(w.value(QStringLiteral("pid")).toDouble()),
            w.value(QStringLiteral("normal")).toBool(),
            w.value(QStringLiteral("moving")).toBool(),
            w.value(QStringLiteral("moveable")).toBool(),
            // KWin's frames are of reals; toInt would give 0 for a fraction.
            QRect(qRound(w.value(QStringLiteral("x")).toDouble()),
                  qRound(w.value(QStringLiteral("y")).toDouble()),
                  qRound(w.value(QStringLiteral("width")).toDouble()),
                  qRound(w.value(QStringLiteral("height")).toDouble())),
        });
    }
    active_ = state.value(QStringLiteral("active")).toString();
    desktop_ = state.value(QStringLiteral("desktop")).toString();
    desktops_.clear();
    for (const QJsonValue& d : state.value(QStringLiteral("desktops")).toArray())
        desktops_.append(d.toString());
    // Raised last, when the new picture is complete, and also when it equals the one before.
    ++updates_;
}

std::optional<KwinObserver::Window> KwinObserver::windowOf(qint64 pid) const {
    std::optional<Window> found;
    // Each match replaces the one before, so the last normal window in the script's order wins.
    for (const Window& w : windows_)
        if (w.pid == pid && w.normal) found = w;
    return found;
}

std::size_t KwinObserver::windowCount(qint64 pid) const {
    return std::count_if(windows_.begin(), windows_.end(),
                         [pid](const Window& w) { return w.pid == pid; });
}

std::size_t KwinObserver::moveableWindowCount(qint64 pid) const {
    return std::count_if(windows_.begin(), windows_.end(),
                         [pid](const Window& w) { return w.pid == pid && w.moveable; });
}

}  // namespace zelvaro::test
