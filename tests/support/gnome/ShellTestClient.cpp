/*
 * Reads the shell's windows, monitors, pointer and grab state over D-Bus and steers injected input
 * by what it reads. Each query is a fresh blocking call with nothing cached, so the drag and
 * pointer methods work as closed loops: read the state, send a relative motion, read again. A drag
 * first aims at the title bar, then presses and moves until the shell reports a grab. Screenshots
 * go to the shell's own interface instead and come back through a file.
 */
#include "support/gnome/ShellTestClient.h"

#include <QDBusArgument>
#include <algorithm>
#include <chrono>
#include <utility>

#include "support/WaitUntil.h"
#include "support/gnome/GnomeShellSession.h"
#include "support/gnome/RemoteDesktopInput.h"

namespace zelvaro::gnometest {

ShellTestClient::ShellTestClient(QDBusConnection bus) : bus_(std::move(bus)) {}

bool ShellTestClient::moveBy(RemoteDesktopInput& input, double dx, double dy) const {
    // With a motion scale of 2, a move of 10 shell pixels is sent as 5.
    return input.moveBy(dx / motionScale_, dy / motionScale_);
}

QDBusMessage ShellTestClient::ask(const char* method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("dev.zelvaro.ShellTest"), QStringLiteral("/dev/zelvaro/ShellTest"),
        QStringLiteral("dev.zelvaro.ShellTest1"), QString::fromLatin1(method));
    call.setArguments(arguments);
    return bus_.call(call);
}

std::vector<ShellTestClient::Window> ShellTestClient::windows() {
    std::vector<Window> found;
    const QDBusMessage reply = ask("Windows");
    if (reply.arguments().size() != 1) return found;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong id = 0;
        uint pid = 0;
        int x = 0, y = 0, w = 0, h = 0;
        list.beginStructure();
        // Values leave a D-Bus structure in the order they were written, so this sequence and its
        // types have to match the helper's reply.
        list >> id >> pid >> x >> y >> w >> h;
        list.endStructure();
        found.push_back(Window{id, pid, QRect(x, y, w, h)});
    }
    list.endArray();
    return found;
}

std::optional<ShellTestClient::Window> ShellTestClient::windowOf(std::uint32_t pid) {
    std::optional<Window> found;
    for (const Window& w : windows()) {
        // There is no early exit: of several windows with the same pid, the last one listed wins.
        if (w.pid == pid) found = w;
    }
    return found;
}

QRect ShellTestClient::frameOf(std::uint64_t id) {
    for (const Window& w : windows()) {
        if (w.id == id) return w.frame;
    }
    return {};
}

bool ShellTestClient::shown(std::uint64_t id) {
    const QDBusMessage reply = ask("WindowShown", {QVariant::fromValue<qulonglong>(id)});
    return !reply.arguments().isEmpty() && reply.arguments().first().toBool();
}

std::vector<QRect> ShellTestClient::monitors() {
    std::vector<QRect> found;
    const QDBusMessage reply = ask("Monitors");
    if (reply.arguments().size() != 1) return found;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        int x = 0, y = 0, w = 0, h = 0;
        list.beginStructure();
        list >> x >> y >> w >> h;
        list.endStructure();
        found.emplace_back(x, y, w, h);
    }
    list.endArray();
    return found;
}

QPoint ShellTestClient::pointer() {
    const QDBusMessage reply = ask("Pointer");
    // (-1, -1) marks a reply without exactly two values, so a real position at the origin stays
    // distinct from it.
    if (reply.arguments().size() != 2) return {-1, -1};
    return {reply.arguments().at(0).toInt(), reply.arguments().at(1).toInt()};
}

bool ShellTestClient::grabbing() {
    const QDBusMessage reply = ask("Grabbing");
    return !reply.arguments().isEmpty() && reply.arguments().first().toBool();
}

bool ShellTestClient::pointToTitleBar(RemoteDesktopInput& input, std::uint64_t id) {
    return waitUntil(
        [&] {
            // Frame and pointer are read anew on each pass, so a window that moves meanwhile is
            // followed. A frame at (100, 50) that is 800 wide gives, with a grip depth of 12, the
            // point (500, 62).
            const QRect f = frameOf(id);
            const QPoint grip(f.x() + f.width() / 2, f.y() + gripDepth_);
            const QPoint p = pointer();
            if (p != grip) return !moveBy(input, grip.x() - p.x(), grip.y() - p.y());
            const QDBusMessage on = ask("PointerWindow");
            if (!on.arguments().isEmpty() && on.arguments().first().toULongLong() == id) {
                return true;
            }
            // The two motions cancel out, so the pointer should still be on the grip at the next
            // pass.
            return !moveBy(input, 1, 0) || !moveBy(input, -1, 0);
        },
        shellTimeout);
}

// On success the button is still held down, so the caller can go on dragging and has to release
// it.
bool ShellTestClient::beginDrag(RemoteDesktopInput& input, std::uint64_t id) {
    // GNOME 48's frames client, which starts an Xwayland window's move, now and then fails
    // at the press and is started again by Mutter: no grab begins. The press is then let go
    // and made again, as a user would, once the title bar is back under the pointer.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!pointToTitleBar(input, id)) return false;
        if (!input.button(RemoteDesktopInput::leftButton, true)) return false;
        // At most ten motions, 120 by 60 pixels in all, each given up to 100 ms to bring the grab.
        // The pointer may thus end well off the title bar, which is why each attempt aims again.
        for (int motions = 0; motions < 10 && !grabbing(); ++motions) {
            if (!moveBy(input, 12, 6)) return false;
            waitUntil([&] { return grabbing(); }, std::chrono::milliseconds(100));
        }
        // A loaded client may still be on its way through the motions it was sent when the
        // last one has gone: the grab it asks for comes later.
        if (waitUntil([&] { return grabbing(); }, std::chrono::milliseconds(3000))) return true;
        if (!input.button(RemoteDesktopInput::leftButton, false)) return false;
    }
    return false;
}

bool ShellTestClient::movePointerTo(RemoteDesktopInput& input, QPoint target) {
    // A step toward the target of a share of what is left, at least a pixel on each axis
    // that is not there yet.
    const auto step = [](int from, int to, int share) {
        // Integer division drops the fraction: 100 pixels at a share of 8 give 12, while 5 pixels
        // give 0 and fall through to the single-pixel step.
        const int part = (to - from) / share;
        if (part != 0) return part;
        return to == from ? 0 : (to > from ? 1 : -1);
    };
    for (int i = 0; i < 40; ++i) {
        const QPoint p = pointer();
        if (p == target) return true;
        // The share falls from 8 to 1 over the first eight steps, and from then on the whole
        // remainder is asked for at once. If each motion lands exactly, 100 pixels go as 12, 12,
        // 12, 12, 13, 13, 13, 13.
        const int share = std::max(1, 8 - i);
        if (!moveBy(input, step(p.x(), target.x(), share), step(p.y(), target.y(), share))) {
            return false;
        }
        // The next step is worked out from the pointer's position; reading it before this motion
        // arrived would ask for the same distance twice. A wait that runs out just leads to
        // another try.
        waitUntil([&] { return pointer() != p; }, std::chrono::milliseconds(200));
    }
    // The last motion may have reached the target after the loop's final check.
    return pointer() == target;
}

QImage ShellTestClient::screenshot(const std::filesystem::path& file) {
    // The shell answers only the owner of this name.
    if (!screenshotName_) {
        // A successful registration is remembered and the name kept for later shots; a refused one
        // is tried again at the next call.
        screenshotName_ = bus_.registerService(QStringLiteral("org.gnome.Screenshot"));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    call.setArguments({false, false, QString::fromStdString(file.string())});
    const QDBusMessage reply = bus_.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) return {};
    // The shell writes the file and this process reads it back, so the path must mean the same to
    // both. An unreadable file also gives a null image.
    return QImage(QString::fromStdString(file.string()));
}

}  // namespace zelvaro::gnometest
