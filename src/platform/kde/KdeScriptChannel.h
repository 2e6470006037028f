#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kde/KdeScriptEvent.h"

namespace zelvaro {

// The D-Bus object Zelvaro's KWin script talks to, on the connection that owns Zelvaro's bus
// name. The script reports with `report`; it keeps one `nextRequests` call open, which this
// object answers with the requests queued for it (or empty, before the bus would time the
// call out). Calls are taken only from the process that owns org.kde.KWin.
class KdeScriptChannel : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zelvaro.KWinScript1")

  public:
    static constexpr const char* objectPath = "/dev/zelvaro/Zelvaro/KWin";

    explicit KdeScriptChannel(QDBusConnection connection, QObject* parent = nullptr);
    ~KdeScriptChannel() override;

    // Exports the object; false, with `error` set, when the path is taken.
    bool exportObject(std::string& error);
    void onEvent(std::function<void(const KdeScriptEvent&)> handler) {
        handler_ = std::move(handler);
    }
    // Called when a new script instance says hello (KWin started it, or started it again).
    void addHelloHandler(std::function<void()> handler) {
        helloHandlers_.push_back(std::move(handler));
    }
    // Called when the script did not call again after an answer: it was unloaded or stopped.
    void onScriptLost(std::function<void()> handler) { lostHandler_ = std::move(handler); }
    // How long an open call is held before an empty answer, and how long the script may take
    // to call again after one.
    void setTiming(int keepAliveMs, int returnMs);
    // Queues a request (a JSON object) and answers the open call if there is one.
    void send(const std::string& requestJson);
    bool scriptWaiting() const { return waiting_.has_value(); }
    // The script is known to be there but slow to call again (KWin busy, e.g. starting
    // Xwayland): gives it the same time once more.
    void awaitReturn() { returnDeadline_.start(); }

  public Q_SLOTS:
    QString hello();
    void report(const QString& json);
    QString nextRequests();

  private:
    bool fromKwin();
    void flush();

    QDBusConnection connection_;
    std::function<void(const KdeScriptEvent&)> handler_;
    std::vector<std::function<void()>> helloHandlers_;
    std::function<void()> lostHandler_;
    std::optional<QDBusMessage> waiting_;
    QStringList queued_;
    QTimer keepAlive_;
    QTimer returnDeadline_;
};

}  // namespace zelvaro
