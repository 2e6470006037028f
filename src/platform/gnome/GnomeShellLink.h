#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/WindowServer.h"
#include "platform/gnome/GnomeShellState.h"

class QDBusMessage;

namespace zelvaro {

// Zelvaro's end of the GNOME Shell extension's D-Bus interface: follows the extension on
// the bus, keeps what it reports in a GnomeShellState and forwards its requests. The
// extension serves only the owner of dev.zelvaro.Zelvaro, so the connection given must be
// the one that owns (or will own) that name; the link connects as soon as both hold.
class GnomeShellLink : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* serviceName = "dev.zelvaro.Shell";
    static constexpr const char* objectPath = "/dev/zelvaro/Shell";
    static constexpr const char* interfaceName = "dev.zelvaro.Shell1";
    static constexpr const char* clientName = "dev.zelvaro.Zelvaro";
    static constexpr std::uint32_t interfaceVersion = 2;

    // What the shell reported, delivered on the main thread after the state took it in.
    struct Events {
        std::function<void(ClientWindow)> windowMoved;
        std::function<void(ClientWindow, const std::string& title)> windowRemoved;
        std::function<void(const GnomeWindow&)> windowAdded;
        std::function<void(ClientWindow)> windowOpened;
        std::function<void()> grabEnded;
        std::function<void(ModifierFlags)> modifiersChanged;
        std::function<void()> monitorsChanged;
        std::function<void()> workspaceChanged;
        std::function<void(bool connected)> connectionChanged;
    };

    explicit GnomeShellLink(QDBusConnection connection, QObject* parent = nullptr);
    ~GnomeShellLink() override;

    bool isConnected() const { return connected_; }
    GnomeShellState& state() { return state_; }
    const GnomeShellState& state() const { return state_; }
    void setEvents(Events events) { events_ = std::move(events); }
    // Whether a move grab is in progress.
    bool isGrabbing() const { return grabbing_; }

    // The D-Bus error name of a refused or failed request; empty on success.
    QString moveResizeWindow(std::uint64_t id, const DeviceRect& frame);
    // `numbers` holds the number drawn on each section; `highlighted` indexes the brighter
    // ones (several for a span).
    QString showSections(int monitor, const std::vector<DeviceRect>& sections,
                         const std::vector<int>& numbers, const std::vector<int>& highlighted);
    QString hideSections();
    // Asks the shell to place one of Zelvaro's own windows, the one whose title ends in
    // " #serial", without waiting for the answer: the editor asks at every step of a drag.
    void placeOwnWindow(std::uint32_t serial, const DeviceRect& frame, int level);
    // Reads the pointer and modifiers from the shell into the state.
    bool readPointer();
    // The same without waiting; `done` is called on the main thread once the state holds
    // the answer, with false when there is none.
    void readPointerSoon(std::function<void(bool read)> done);

  private Q_SLOTS:
    void onSignal(const QDBusMessage& message);

  private:
    void tryConnect();
    void disconnectShell();
    QDBusMessage call(const QString& method, const QList<QVariant>& arguments = {});
    bool readAll();
    void readMonitors(const QVariant& list, int primary);

    QDBusConnection connection_;
    QDBusServiceWatcher watcher_;
    GnomeShellState state_;
    Events events_;
    bool connected_ = false;
    bool grabbing_ = false;
    bool versionReported_ = false;
};

}  // namespace zelvaro
