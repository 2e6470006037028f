#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::test {

// What a KWin under test shows, seen through a KWin script of the tests' own
// (kwin/observer.js), apart from Zelvaro's: each window with its process and frame, the
// active one, the virtual desktops. The script sends the whole state at each change; the
// event loop must run for it to arrive.
class KwinObserver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zelvaro.KwinTest1")
  public:
    struct Window {
        QString id;
        qint64 pid = 0;
        bool normal = false;
        bool moving = false;
        // Whether the user may move it: not a layer-shell surface.
        bool moveable = false;
        QRect frame;
    };

    explicit KwinObserver(QDBusConnection connection);
    ~KwinObserver() override;
    KwinObserver(const KwinObserver&) = delete;
    KwinObserver& operator=(const KwinObserver&) = delete;

    // Takes the tests' bus name and loads the script; false, with `error` set, otherwise.
    bool start(const QString& scriptFile, std::string& error);

    const std::vector<Window>& windows() const { return windows_; }
    // The normal window of that process KWin shows last, if any.
    std::optional<Window> windowOf(qint64 pid) const;
    // The windows of that process: all, layer-shell surfaces too, or those the user may move.
    std::size_t windowCount(qint64 pid) const;
    std::size_t moveableWindowCount(qint64 pid) const;
    QString activeWindow() const { return active_; }
    QString currentDesktop() const { return desktop_; }
    QStringList desktops() const { return desktops_; }
    // How many states arrived: a later one shows everything KWin did before it was sent.
    int updates() const { return updates_; }

  public slots:
    // Called by the script.
    Q_NOREPLY void state(const QString& json);

  private:
    bool run(const QString& scriptFile, const QString& name, std::string& error);

    QDBusConnection connection_;
    std::vector<Window> windows_;
    QString active_;
    QString desktop_;
    QStringList desktops_;
    int updates_ = 0;
    QStringList loaded_;
};

}  // namespace zelvaro::test
