#pragma once

#include <string>

class QObject;

namespace zelvaro {

// One Zelvaro per display. The first start holds an flock()ed file named after the display,
// whether or not there is a session bus, and takes the session bus name (with the control
// object already in place, so that a caller who sees the name finds the object).
class SingleInstance {
  public:
    // refused: the lock cannot be taken for a reason that would let a second start run too.
    enum class Claim { first, alreadyRunning, refused };

    // Where the lock file of a display is; `path` is empty when no folder can be trusted
    // with it, and `refusal` says why.
    struct LockLocation {
        std::string path;
        std::string refusal;
    };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Needs the Qt application. When another instance runs, asks it to open its control
    // panel (where the bus reaches it) and sets `line` to what to print; a bus that refuses
    // for another reason, or a lock folder that cannot be trusted, is said in `line` and
    // counts as first, since a running Zelvaro is worth more than a single one.
    Claim claim(QObject& controlObject, const std::string& display, std::string& line);

    // Gives up the name and the lock at once, so that a start made as this one quits (a
    // relaunch) does not find it still running while it tears down.
    void release();

    // The lock file for `display`: in $XDG_RUNTIME_DIR, else in a folder of the temporary
    // folder that this user owns alone, made when missing.
    static LockLocation lockPath(const std::string& display);
    // Whether a Zelvaro holds the lock of `display`.
    static bool lockHeld(const std::string& display);

  private:
    // first with the lock held (or with no folder to keep it, said in `line`),
    // alreadyRunning when another process holds it, refused when the path is unusable.
    Claim claimLock(const std::string& display, std::string& line);

    int lockFd_ = -1;
    bool ownsName_ = false;
};

}  // namespace zelvaro
