/*
 * Runs a KWin with a virtual output for the tests, and programs as its clients. start() launches
 * it and waits until its name is on the session bus; startClient() then points programs at its
 * Wayland socket and X11 display. stop() ends the clients, then KWin, and waits for the name to
 * go. The waits for the bus go through waitFor(), which keeps the event loop running.
 */
#include "KwinSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

namespace zelvaro::test {

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");

bool kwinOnBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kwinService).value();
}

}  // namespace

KwinSession::~KwinSession() { stop(); }

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0, and it gets a last test after the deadline's wake. A change that brings no event
// is noticed only at the next wake.
bool KwinSession::waitFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Wakes at the next event, or at the deadline.
        QEventLoop loop;
        // The timer is tied to this round's loop, so one left over after an early wake does
        // nothing once that loop is gone.
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool KwinSession::start(std::string& error) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // KWin is not handed the displays of the session in which the tests run.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kwin_.setProcessEnvironment(env);
    kwin_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&kwin_, &QProcess::readyRead,
                     [this] { log_ += QString::fromLocal8Bit(kwin_.readAll()); });
    bool registered = false;
    // Set up before KWin starts, so its registration cannot pass unnoticed; the signal is also an
    // event that wakes the wait below.
    QDBusServiceWatcher watcher(kwinService, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&] { registered = true; });
    kwin_.start(QStringLiteral("kwin_wayland"),
                {QStringLiteral("--virtual"), QStringLiteral("--xwayland"),
                 QStringLiteral("--width"), QString::number(width), QStringLiteral("--height"),
                 QString::number(height), QStringLiteral("--socket"), QLatin1String(socketName),
                 QStringLiteral("--no-lockscreen"), QStringLiteral("--no-global-shortcuts")});
    if (!kwin_.waitForStarted()) {
        error = "kwin_wayland did not start: " + kwin_.errorString().toStdString();
        return false;
    }
    // The end of the process stops the wait early, so a KWin that exits at once does not cost the
    // full 30 seconds. The state is tested again after it, because that wait succeeded too.
    if (!waitFor([&] { return registered || kwinOnBus() || kwin_.state() == QProcess::NotRunning; },
                 30000) ||
        kwin_.state() == QProcess::NotRunning) {
        error = "KWin did not come on the bus:\n" + log_.toStdString();
        return false;
    }
    return true;
}

QProcess& KwinSession::startClient(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(socketName));
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland,x11"));
    // KWin listens for X11 clients on a display of its own and starts Xwayland at the first.
    const QStringList sockets =
        QDir(QStringLiteral("/tmp/.X11-unix")).entryList({QStringLiteral("X*")}, QDir::System);
    if (!sockets.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + sockets.front().mid(1));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QStringList auth = QDir(runtime).entryList({QStringLiteral("xauth_*")}, QDir::Files);
    if (!auth.isEmpty())
        env.insert(QStringLiteral("XAUTHORITY"), runtime + QLatin1Char('/') + auth.front());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    process->waitForStarted();
    // The reference returned below is to the process on the heap, so starting further clients does
    // not move it; it ends with stopClients(). A program that failed to start is kept and returned
    // as well.
    clients_.push_back(std::move(process));
    return *clients_.back();
}

void KwinSession::stopClients() {
    for (auto& client : clients_) {
        client->kill();
        // Waits for the killed process to end before clear() destroys its QProcess.
        client->waitForFinished();
    }
    clients_.clear();
}

void KwinSession::stop() {
    // Clients go first, while their compositor is still there, and also when KWin itself has
    // already ended.
    stopClients();
    if (kwin_.state() == QProcess::NotRunning) return;
    kwin_.terminate();
    if (!kwin_.waitForFinished(10000)) {
        kwin_.kill();
        kwin_.waitForFinished();
    }
    // The name may outlast the process for a moment. A start() in that time would find it on the
    // bus and take it for the new KWin's.
    waitFor([] { return !kwinOnBus(); }, 10000);
}

}  // namespace zelvaro::test
