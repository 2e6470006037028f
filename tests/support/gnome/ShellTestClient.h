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

    ShellTestClient(QDBusConnection bus, RemoteDesktopInput& input);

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

    // The pointer on the window's title bar, where the shell has picked the window: a client
    // may still settle its frame, and the shell picks at a motion, so the pointer follows the
    // frame and nudges until both hold.
    bool pointToTitleBar(std::uint64_t id);
    // Presses on the title bar and moves on, as a hand does, until the shell's move grab has
    // begun: the client asks for the grab past its drag threshold, a little later.
    bool beginDrag(std::uint64_t id);
    // Moves the pointer to `target` in steps, each awaited until the shell has it.
    bool movePointerTo(QPoint target);
    // The screen, taken by the shell into `file`; a null image when it refused.
    QImage screenshot(const std::filesystem::path& file);

  private:
    QDBusConnection bus_;
    RemoteDesktopInput& input_;
    bool screenshotName_ = false;
};

}  // namespace zelvaro::gnometest
