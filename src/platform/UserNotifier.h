#pragma once

#include <string>

namespace zelvaro {

// Tells the user of a problem where they will see it: started at login, Zelvaro's standard
// output goes nowhere anyone reads. Each problem is also a printed line; this is in addition.
class UserNotifier {
  public:
    virtual ~UserNotifier() = default;
    // `summary` is one short line, `body` names the file and what was kept. The same notice
    // is shown once per run, however often the problem recurs.
    virtual void notify(const std::string& summary, const std::string& body) = 0;

    // Through the process-wide platform's notifier, when it has one.
    static void notifyUser(const std::string& summary, const std::string& body);
};

}  // namespace zelvaro
