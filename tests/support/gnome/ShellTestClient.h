#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zelvaro::gnometest {

class RemoteDesktopInput;

// What a test or benchmark that is not Zelvaro sees of the shell, through the test helper
// extension (dev.zelvaro.ShellTest), and a user's drags made with injected input: the
// Zelvaro extension serves the program alone.
class ShellTestClient {
  public:
    struct Window {
        std::uint64_t id = 0;
        std::uint32_t pid = 0;
        QRect frame;
    };

    explicit ShellTestClient(QDBusConnection bus);

    QDBusMessage ask(const char* method, const QList<QVariant>& arguments = {});
    // Normal windows, with their outer frames in the shell's logical pixels.
    std::vector<Window> windows();
    std::optional<Window> windowOf(std::uint32_t pid);
    // The window's frame; an empty one when it is gone.
    QRect frameOf(std::uint64_t id);
    // Placed and on the screen.
    bool shown(std::uint64_t id);
    std::vector<QRect> monitors();
    QPoint pointer();
    bool grabbing();

    // How far below the frame's top the title bar is taken, in the shell's pixels.
    void setGripDepth(int depth) { gripDepth_ = depth; }
    // Shell pixels per pixel of relative motion: the shell takes a motion in logical pixels,
    // which are the scale's times its own where its pixels are the device's.
    void setMotionScale(double scale) { motionScale_ = scale; }
    // A relative motion of (dx, dy) in the shell's pixels.
    bool moveBy(RemoteDesktopInput& input, double dx, double dy) const;

    // The pointer on the window's title bar, where the shell has picked the window: a client
    // may still settle its frame, and the shell picks at a motion, so the pointer follows the
    // frame and nudges until both hold.
    bool pointToTitleBar(RemoteDesktopInput& input, std::uint64_t id);
    // Presses on the title bar and moves on, as a hand does, until the shell's move grab has
    // begun: the client asks for the grab past its drag threshold, a little later.
    bool beginDrag(RemoteDesktopInput& input, std::uint64_t id);
    // Moves the pointer to `target` in steps, each awaited until the shell has it.
    bool movePointerTo(RemoteDesktopInput& input, QPoint target);
    // The screen, taken by the shell into `file`; a null image when it refused.
    QImage screenshot(const std::filesystem::path& file);

  private:
    QDBusConnection bus_;
    bool screenshotName_ = false;
    int gripDepth_ = 12;
    double motionScale_ = 1;
};

}  // namespace zelvaro::gnometest
