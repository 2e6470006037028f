#pragma once

#include <QProcess>
#include <QString>
#include <functional>
#include <string>

namespace zelvaro::test {

// A headless KWin 6 (virtual backend, Xwayland on demand) on the session bus this process
// runs on, for the KDE backend's tests. Its permission checks stay on: fake input and key
// state go only to a test program whose installed desktop file names them.
class KwinSession {
  public:
    static constexpr const char* socketName = "zelvaro-kwin";
    static constexpr int width = 1440;
    static constexpr int height = 900;

    KwinSession() = default;
    ~KwinSession();
    KwinSession(const KwinSession&) = delete;
    KwinSession& operator=(const KwinSession&) = delete;

    // Starts KWin and waits until it is on the bus; false, with `error` set, otherwise.
    bool start(std::string& error);
    // Ends the clients started so far.
    void stopClients();
    // Ends KWin and waits until it left the bus.
    void stop();
    // What KWin wrote so far.
    QString log() const { return log_; }
    // KWin's process, while it runs.
    qint64 pid() const { return kwin_.processId(); }
    // Starts a client of this KWin (Wayland, or X11 through Xwayland); killed with the session.
    QProcess& startClient(const QString& program, const QStringList& arguments);

    // Runs the event loop until `done` holds or `timeoutMs` passed; whether it holds.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);

  private:
    QProcess kwin_;
    QString log_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

}  // namespace zelvaro::test
