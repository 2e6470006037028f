#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "app/ControlService.h"

#ifndef ZELVARO_APP_ID
#define ZELVARO_APP_ID "dev.zelvaro.Zelvaro"
#endif

namespace zelvaro {

namespace {

constexpr int panelCallTimeoutMs = 5000;

// Opens (making it when missing) the lock file, never through a link: in a folder another
// user could write to, a link would make Zelvaro create or lock a file of their choosing.
int openLock(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
}

// Why `path` cannot be the lock file, for a failed open.
std::string lockRefusal(const std::string& path, int error) {
    struct stat info {};
    std::string why;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        why = "it is a symbolic link";
    } else if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        why = "it is a folder";
    } else {
        why = std::generic_category().message(error);
    }
    return "Cannot take the lock " + path + ": " + why +
           "; without it a second Zelvaro could run on this display.";
}

// The fallback folder for the lock, made by this user with mode 0700; an error when what
// stands there is a link, another user's, or writable by others.
std::string trustedFolderRefusal(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return folder + ": " + std::generic_category().message(errno);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return folder + ": " + std::generic_category().message(errno);
    }
    if (S_ISLNK(info.st_mode)) return folder + " is a symbolic link";
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (info.st_uid != ::getuid()) return folder + " belongs to another user";
    // Readable by others is harmless (an earlier Zelvaro made it so); writable is not.
    if ((info.st_mode & 022) != 0) return folder + " can be written to by other users";
    return {};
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

SingleInstance::LockLocation SingleInstance::lockPath(const std::string& display) {
    std::string name = display.empty() ? std::string("default") : display;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::string file = std::string("/") + ZELVARO_APP_ID + "-" + name + ".lock";
    // The session's own folder, private to the user by the XDG rules.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime == '/') {
        return {runtime + file, {}};
    }
    const std::string folder =
        QDir::tempPath().toStdString() + "/" + ZELVARO_APP_ID + "-" + std::to_string(::getuid());
    if (std::string refusal = trustedFolderRefusal(folder); !refusal.empty()) {
        return {{}, "No folder for the lock file: " + refusal + "; XDG_RUNTIME_DIR is not set."};
    }
    return {folder + file, {}};
}

bool SingleInstance::lockHeld(const std::string& display) {
    const LockLocation location = lockPath(display);
    if (location.path.empty()) return false;
    const int fd = ::open(location.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

SingleInstance::Claim SingleInstance::claimLock(const std::string& display, std::string& line) {
    const LockLocation location = lockPath(display);
    if (location.path.empty()) {
        // Better no lock than one in a folder that someone else controls.
        line = location.refusal;
        return Claim::first;
    }
    lockFd_ = openLock(location.path);
    struct stat info {};
    if (lockFd_ >= 0 && (::fstat(lockFd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(lockFd_);
        lockFd_ = -1;
        errno = EINVAL;
    }
    if (lockFd_ < 0) {
        line = lockRefusal(location.path, errno);
        return Claim::refused;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Claim::first;
    ::close(lockFd_);
    lockFd_ = -1;
    return Claim::alreadyRunning;
}

SingleInstance::Claim SingleInstance::claim(QObject& controlObject, const std::string& display,
                                            std::string& line) {
    line.clear();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QString::fromLatin1(ControlService::serviceName);
    const QString path = QString::fromLatin1(ControlService::objectPath);
    // Asks the running Zelvaro to open its panel, where the bus reaches it.
    const auto openPanel = [&] {
        QDBusMessage open = QDBusMessage::createMethodCall(
            service, path, QString::fromLatin1(ControlService::interfaceName),
            QStringLiteral("OpenPanel"));
        open.setAutoStartService(false);
        return bus.call(open, QDBus::Block, panelCallTimeoutMs).type() !=
               QDBusMessage::ErrorMessage;
    };

    // The lock first and always: the bus name alone lets a second start run when its bus
    // differs, is unreachable, or has gone.
    std::string lockLine;
    switch (claimLock(display, lockLine)) {
        case Claim::refused:
            line = lockLine;
            return Claim::refused;
        case Claim::alreadyRunning:
            if (bus.isConnected() && openPanel()) {
                line = "Zelvaro is already running.";
            } else {
                line =
                    "Zelvaro is already running; without a session bus its control panel cannot "
                    "be opened from here.";
            }
            return Claim::alreadyRunning;
        case Claim::first:
            line = lockLine;
            break;
    }
    if (!bus.isConnected()) return Claim::first;

    const auto say = [&line](const std::string& text) {
        line = line.empty() ? text : line + "\n" + text;
    };
    // The object first: whoever sees the name must find it.
    if (!bus.registerObject(path, &controlObject,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties |
                                QDBusConnection::ExportAdaptors)) {
        say("Cannot offer Zelvaro's operations on the session bus: " +
            bus.lastError().message().toStdString());
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(service, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        say("Cannot take the bus name " + service.toStdString() + ": " +
            reply.error().message().toStdString());
        return Claim::first;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        ownsName_ = true;
        return Claim::first;
    }

    // A Zelvaro of another display on this bus: it is the one the bus reaches.
    bus.unregisterObject(path);
    release();
    openPanel();
    line = "Zelvaro is already running.";
    return Claim::alreadyRunning;
}

}  // namespace zelvaro
