#pragma once

#include <string>

class QObject;

namespace zelvaro {

// One Zelvaro per display. The first start takes the session bus name (with the control
// object already in place, so that a caller who sees the name finds the object); where there
// is no session bus, an flock()ed file in $XDG_RUNTIME_DIR named after the display stands in.
class SingleInstance {
  public:
    enum class Claim { first, alreadyRunning };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Needs the Qt application. When another instance runs, asks it to open its control
    // panel and sets `line` to what to print; a bus that refuses for another reason is said
    // in `line` and counts as first, since a running Zelvaro is worth more than a single one.
    Claim claim(QObject& controlObject, const std::string& display, std::string& line);

    // Gives up the name or the lock at once, so that a start made as this one quits (a
    // relaunch) does not find it still running while it tears down.
    void release();

    // The lock file for `display`.
    static std::string lockPath(const std::string& display);
    // Whether a Zelvaro without a session bus holds the lock of `display`.
    static bool lockHeld(const std::string& display);

  private:
    Claim claimLock(const std::string& display, std::string& line);

    int lockFd_ = -1;
    bool ownsName_ = false;
};

}  // namespace zelvaro
