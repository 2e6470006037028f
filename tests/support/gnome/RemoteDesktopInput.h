#pragma once

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <cstdint>

namespace zelvaro::gnometest {

// Input injected through Mutter's RemoteDesktop interface, as a user's: relative pointer
// motion (absolute motion needs a screen-cast stream), the left button and keys by keysym.
// Each call returns once the compositor took the event.
class RemoteDesktopInput {
  public:
    static constexpr std::uint32_t leftButton = 0x110;   // BTN_LEFT
    static constexpr std::uint32_t controlKey = 0xffe3;  // XK_Control_L

    explicit RemoteDesktopInput(QDBusConnection connection);
    ~RemoteDesktopInput();
    RemoteDesktopInput(const RemoteDesktopInput&) = delete;
    RemoteDesktopInput& operator=(const RemoteDesktopInput&) = delete;

    // Why the session did not start; empty when it did.
    const QString& failure() const { return failure_; }
    bool moveBy(double dx, double dy);
    // `steps` motions of (dx, dy), one every `interval` as a mouse reports them, paced by a
    // timer on the event loop; returns after the last one.
    bool moveAtMouseRate(int steps, double dx, double dy,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(8));
    bool button(std::uint32_t code, bool pressed);
    bool key(std::uint32_t keysym, bool pressed);

  private:
    bool callSession(const QString& method, const QList<QVariant>& arguments);

    QDBusConnection connection_;
    QString sessionPath_;
    QString failure_;
};

}  // namespace zelvaro::gnometest
