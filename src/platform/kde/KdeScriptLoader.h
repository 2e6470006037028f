#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <string>

namespace zelvaro {

// Loads Zelvaro's KWin script through KWin's Scripting object and loads it again whenever KWin
// comes back on the bus. A script of the same name already loaded (an older Zelvaro's, or one
// installed as enabled that lost its Zelvaro) is unloaded first, so exactly one instance talks
// to this Zelvaro.
class KdeScriptLoader : public QObject {
    Q_OBJECT
  public:
    // Not the installed package's id ("zelvaro"): KWin's start, run again whenever KWin
    // reconfigures or brings up Xwayland, unloads any script named after an installed package
    // that its settings do not enable, and would take this one away mid-drag.
    static constexpr const char* scriptName = "zelvaro-session";
    static constexpr const char* packageId = "zelvaro";

    KdeScriptLoader(QDBusConnection connection, QString mainScriptFile, QObject* parent = nullptr);
    ~KdeScriptLoader() override;

    // Loads and starts the script now; false, with `error` set to one line, when KWin is not
    // on the bus or refuses.
    bool load(std::string& error);
    bool isKwinRunning() const;
    // Whether KWin still holds the script; also true when KWin does not say so within a
    // second, since a busy KWin has not unloaded it.
    bool scriptLoaded() const;

  private:
    void unload();

    QDBusConnection connection_;
    QString file_;
    QDBusServiceWatcher watcher_;
    bool loaded_ = false;
};

}  // namespace zelvaro
