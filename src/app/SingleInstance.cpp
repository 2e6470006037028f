#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <cerrno>
#include <cstdlib>

#include "app/ControlService.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID "dev.zelvaro.Zelvaro"
#endif

namespace zelvaro {

namespace {

constexpr int panelCallTimeoutMs = 5000;

// Opens (making it when missing) the lock file; -1 when that fails.
int openLock(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    if (ownsName_) {
        QDBusConnection::sessionBus().unregisterService(
            QString::fromLatin1(ControlService::serviceName));
        ownsName_ = false;
    }
}

std::string SingleInstance::lockPath(const std::string& display) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime != nullptr && *runtime != '\0'
                             ? std::string(runtime)
                             : QDir::tempPath().toStdString() + "/" + ZELVARO_APP_ID + "-" +
                                   std::to_string(::getuid());
    std::string name = display.empty() ? std::string("default") : display;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (runtime == nullptr || *runtime == '\0') QDir().mkpath(QString::fromStdString(folder));
    return folder + "/" + ZELVARO_APP_ID + "-" + name + ".lock";
}

bool SingleInstance::lockHeld(const std::string& display) {
    const int fd = ::open(lockPath(display).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

SingleInstance::Claim SingleInstance::claimLock(const std::string& display, std::string& line) {
    const std::string path = lockPath(display);
    lockFd_ = openLock(path);
    if (lockFd_ < 0) {
        line = "Cannot open " + path + "; another Zelvaro may run on this display.";
        return Claim::first;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Claim::first;
    ::close(lockFd_);
    lockFd_ = -1;
    line =
        "Zelvaro is already running; without a session bus its control panel cannot be opened "
        "from here.";
    return Claim::alreadyRunning;
}

SingleInstance::Claim SingleInstance::claim(QObject& controlObject, const std::string& display,
                                            std::string& line) {
    line.clear();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return claimLock(display, line);

    const QString service = QString::fromLatin1(ControlService::serviceName);
    const QString path = QString::fromLatin1(ControlService::objectPath);
    // The object first: whoever sees the name must find it.
    if (!bus.registerObject(path, &controlObject,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties |
                                QDBusConnection::ExportAdaptors)) {
        line = "Cannot offer Zelvaro's operations on the session bus: " +
               bus.lastError().message().toStdString();
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(service, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        line = "Cannot take the bus name " + service.toStdString() + ": " +
               reply.error().message().toStdString();
        return Claim::first;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        ownsName_ = true;
        return Claim::first;
    }

    bus.unregisterObject(path);
    QDBusMessage open = QDBusMessage::createMethodCall(
        service, path, QString::fromLatin1(ControlService::interfaceName),
        QStringLiteral("OpenPanel"));
    open.setAutoStartService(false);
    bus.call(open, QDBus::Block, panelCallTimeoutMs);
    line = "Zelvaro is already running.";
    return Claim::alreadyRunning;
}

}  // namespace zelvaro
