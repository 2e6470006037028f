#pragma once

#include <QDBusConnection>
#include <set>
#include <string>
#include <utility>

#include "platform/UserNotifier.h"

namespace zelvaro {

// Desktop notifications through org.freedesktop.Notifications on a bus (the session bus in
// the program). Without a bus or a notification server the notice is dropped: the printed
// line has said it already.
class DBusUserNotifier : public UserNotifier {
  public:
    DBusUserNotifier(QDBusConnection bus, std::string applicationId);

    void notify(const std::string& summary, const std::string& body) override;

  private:
    QDBusConnection bus_;
    std::string applicationId_;
    std::set<std::pair<std::string, std::string>> shown_;
};

}  // namespace zelvaro
