// Zelvaro's GNOME backend against a real headless GNOME Shell running its extension, with
// input injected as a user's. Each test starts a shell of its own.
#include <gtest/gtest.h>

#include <QColor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImage>
#include <QPoint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/MonitorIdentity.h"
#include "model/SpaceLayoutPreferences.h"
#include "platform/WindowSettings.h"
#include "platform/gnome/GnomeSectionOverlay.h"
#include "platform/gnome/GnomeShellBackend.h"
#include "platform/gnome/GnomeShellLink.h"
#include "platform/gnome/GnomeWindowServer.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"
#include "support/WaitUntil.h"
#include "support/gnome/GnomeShellSession.h"
#include "support/gnome/MonitorScale.h"
#include "support/gnome/PanelStandIn.h"
#include "support/gnome/RemoteDesktopInput.h"

namespace zelvaro {
namespace {

using gnometest::GnomeShellSession;
using gnometest::shellTimeout;

constexpr const char* refusedLine = "Zelvaro: refused ";

// What the backend reported, through the seam's interfaces alone.
struct Reports {
    std::vector<ClientWindow> moves;
    std::vector<std::string> launched;
    std::vector<std::string> removedTitles;
    std::vector<ModifierFlags> modifiers;
    int mouseUps = 0;
};

class GnomeShellTest : public ::testing::Test {
  protected:
    virtual std::vector<std::string> monitors() const { return {"1440x900"}; }

    void SetUp() override {
        session_ = std::make_unique<GnomeShellSession>(GnomeShellSession::Options{
            ZELVARO_GNOME_EXTENSION_DIR,
            ZELVARO_TEST_SOURCE_DIR "/support/gnome/zelvaro-test@zelvaro.dev", monitors()});
        ASSERT_EQ(session_->failure(), "");
        // This connection stands for the Zelvaro program: it owns the program's name.
        bus_ = session_->connect(QStringLiteral("zelvaro"));
        ASSERT_TRUE(bus_.registerService(QStringLiteral("dev.zelvaro.Zelvaro")));
        backend_ = std::make_unique<GnomeShellBackend>(bus_);
        ASSERT_TRUE(waitUntil([&] { return backend_->isConnected(); }, shellTimeout));
        backend_->fill(platform_);
        WindowEventSource::Handlers handlers;
        handlers.windowMoved = [this](ClientWindow w) { reports_.moves.push_back(w); };
        handlers.applicationLaunched = [this](const std::string& d) {
            reports_.launched.push_back(d);
        };
        handlers.windowDestroyed = [this](ClientWindow, const std::string& title) {
            reports_.removedTitles.push_back(title);
        };
        platform_.windowEvents->startObserving(handlers);
        platform_.monitors->addMouseUpMonitor([this] { ++reports_.mouseUps; });
        platform_.monitors->addModifierFlagsMonitor(
            [this](ModifierFlags f) { reports_.modifiers.push_back(f); });
    }

    void TearDown() override {
        if (HasFailure() && session_) {
            session_->keepLogs();
            std::cerr << "The shell's log: " << session_->logFile() << "\n";
        }
        // The backend goes first: a test that stopped early may have left handlers that
        // reach into its own frame, and the clients' ends are events they would hear.
        backend_.reset();
        clients_.clear();
        QDBusConnection::disconnectFromBus(QStringLiteral("zelvaro"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        QDBusConnection::disconnectFromBus(QStringLiteral("input"));
        session_.reset();
    }

    // Starts a client and waits until the shell has placed and shown its window.
    std::optional<ClientWindow> startWindow(const std::vector<std::string>& argv, bool wayland) {
        clients_.push_back(session_->startClient(argv, wayland));
        const auto pid = static_cast<std::uint32_t>(clients_.back()->pid());
        std::optional<ClientWindow> found;
        waitUntil(
            [&] {
                for (const GnomeWindow& w : backend_->link().state().windows()) {
                    if (w.pid == pid && w.frame.width > 0 && w.frame.height > 0) {
                        found = GnomeShellState::clientWindow(w.id);
                    }
                }
                return found.has_value() && windowShown(*found);
            },
            shellTimeout);
        return found;
    }

    bool windowShown(ClientWindow window) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.ShellTest"), QStringLiteral("/dev/zelvaro/ShellTest"),
            QStringLiteral("dev.zelvaro.ShellTest1"), QStringLiteral("WindowShown"));
        call.setArguments(
            {QVariant::fromValue<qulonglong>(backend_->link().state().window(window)->id)});
        const QDBusMessage reply = bus_.call(call);
        return !reply.arguments().isEmpty() && reply.arguments().first().toBool();
    }

    QDBusMessage askTest(const char* method) {
        return bus_.call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.ShellTest"), QStringLiteral("/dev/zelvaro/ShellTest"),
            QStringLiteral("dev.zelvaro.ShellTest1"), QString::fromLatin1(method)));
    }

    // The window the shell sends the pointer's events to; 0 for none.
    std::uint64_t pointerWindow() {
        const QDBusMessage reply = bus_.call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.ShellTest"), QStringLiteral("/dev/zelvaro/ShellTest"),
            QStringLiteral("dev.zelvaro.ShellTest1"), QStringLiteral("PointerWindow")));
        return reply.arguments().isEmpty() ? 0 : reply.arguments().first().toULongLong();
    }

    WindowRect bounds(ClientWindow window) {
        return platform_.windows->windowBounds(window).bounds;
    }

    std::unique_ptr<GnomeShellSession> session_;
    QDBusConnection bus_{QString()};
    std::unique_ptr<GnomeShellBackend> backend_;
    Platform platform_;
    Reports reports_;
    std::vector<std::unique_ptr<x11test::ChildProcess>> clients_;
};

const std::vector<std::string> xterm = {"xterm", "-geometry", "80x24"};
// A Wayland-native window of a fixed, small size.
const std::vector<std::string> gtkWindow = {"gtk4-demo"};
// An XWayland window without size increments, which may take any size.
// Xt takes no focus unless asked: the shell focuses it once placed, which the tests wait for.
const std::vector<std::string> xclock = {"xclock", "-geometry", "300x200", "-xrm", "*input: true"};

TEST_F(GnomeShellTest, ReportsMonitorsWorkspaceAndWaylandAndXwaylandWindows) {
    const std::vector<Screen> screens = platform_.screens->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, 1440, 900}));
    // The top bar takes the work area's top.
    EXPECT_EQ(screens[0].visibleFrame.y, 0);
    EXPECT_EQ(screens[0].visibleFrame.width, 1440);
    EXPECT_LT(screens[0].visibleFrame.height, 900);
    EXPECT_GT(screens[0].visibleFrame.height, 800);
    EXPECT_EQ(platform_.spaces->currentSpaceId(), 0);
    EXPECT_TRUE(platform_.session->isSupportedSession());

    const auto x11 = startWindow(xterm, false);
    const auto wayland = startWindow(gtkWindow, true);
    ASSERT_TRUE(x11);
    ASSERT_TRUE(wayland);
    for (const ClientWindow w : {*x11, *wayland}) {
        EXPECT_EQ(platform_.windows->windowNumber(w).errorCode, 0);
        const WindowBoundsResult b = platform_.windows->windowBounds(w);
        EXPECT_EQ(b.status, WindowBoundsResult::Status::ok);
        EXPECT_GT(b.bounds.width, 100);
        EXPECT_FALSE(platform_.activeWindow->isOwnWindow(w));
    }
    // Each new process's first window is a launch.
    ASSERT_EQ(reports_.launched.size(), 2u);
    EXPECT_EQ(reports_.launched[0], "XTerm (pid " + std::to_string(clients_[0]->pid()) + ")");
    EXPECT_NE(reports_.launched[1].find(std::to_string(clients_[1]->pid())), std::string::npos);
    // The last one started has the focus.
    ASSERT_TRUE(
        waitUntil([&] { return platform_.activeWindow->activeWindow() == wayland; }, shellTimeout));

    clients_[0]->terminate();
    ASSERT_TRUE(waitUntil([&] { return !reports_.removedTitles.empty(); }, shellTimeout));
    EXPECT_EQ(reports_.removedTitles[0], "xterm");
    EXPECT_EQ(platform_.windows->windowNumber(*x11).errorCode, GnomeWindowServer::noSuchWindow);
}

// A title-bar drag as a user's: the grab's moves, Control pressed while the pointer rests,
// and the release with the pointer where it went up.
class GnomeDragTest : public GnomeShellTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GnomeDragTest, DragReportsMovesModifiersAndTheRelease) {
    const bool wayland = GetParam();
    const auto window = startWindow(wayland ? gtkWindow : xterm, wayland);
    ASSERT_TRUE(window);
    gnometest::RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    GnomeShellLink& link = backend_->link();
    // The pointer goes to the title bar, where the shell must have picked the window for
    // the press to reach it: a client may still settle its frame, and the shell picks at a
    // motion, so the pointer follows the frame and nudges until both hold.
    const std::uint64_t id = link.state().window(*window)->id;
    DevicePoint grip;
    ASSERT_TRUE(waitUntil(
        [&] {
            const GnomeWindow* w = link.state().window(*window);
            if (w == nullptr) return true;
            const DeviceRect& f = w->frame;
            grip = {f.x + f.width / 2, f.y + 12};
            if (!link.readPointer()) return false;
            const DevicePoint p = link.state().pointer();
            if (p != grip) return !input.moveBy(grip.x - p.x, grip.y - p.y);
            if (pointerWindow() == id) return true;
            return !input.moveBy(1, 0) || !input.moveBy(-1, 0);
        },
        shellTimeout));
    ASSERT_NE(link.state().window(*window), nullptr) << "the window went away";
    // The window follows the pointer from where the grab took it: window and pointer keep
    // the distance of the first move reported during the grab that moved the window (the
    // grab's beginning is reported too, before the window has moved).
    std::optional<DevicePoint> offset;
    const DeviceRect placed = link.state().window(*window)->frame;
    WindowEventSource::Handlers handlers;
    handlers.windowMoved = [&](ClientWindow w) {
        reports_.moves.push_back(w);
        const GnomeWindow* moved = link.state().window(w);
        if (moved == nullptr) return;
        const DeviceRect& f = moved->frame;
        if (!offset && link.isGrabbing() && (f.x != placed.x || f.y != placed.y)) {
            offset = DevicePoint{f.x - link.state().pointer().x, f.y - link.state().pointer().y};
        }
    };
    platform_.windowEvents->startObserving(handlers);
    reports_.moves.clear();

    ASSERT_TRUE(input.button(gnometest::RemoteDesktopInput::leftButton, true));
    // As a user's hand does, the pointer moves on until the drag begins: the client (or
    // Xwayland's frame) asks for the grab past its drag threshold, a little later.
    DevicePoint at = grip;
    int motions = 0;
    for (; motions < 10 && !link.isGrabbing(); ++motions) {
        ASSERT_TRUE(input.moveBy(12, 6));
        at = {at.x + 12, at.y + 6};
        waitUntil([&] { return link.isGrabbing(); }, std::chrono::milliseconds(100));
    }
    // A loaded client may still be on its way through those motions: its grab comes later.
    waitUntil([&] { return link.isGrabbing(); }, shellTimeout);
    // GNOME 48's own frames client (which draws an Xwayland window's title bar and starts its
    // drags) now and then fails an assertion at the press and is started again: the shell
    // then frames the window anew, which moves it, and no grab begins.
    ASSERT_TRUE(link.isGrabbing())
        << "mouse-ups " << reports_.mouseUps << " moves " << reports_.moves.size() << " motions "
        << motions
        << "; frames client failures in the shell's log: " << session_->countInLog("Gdk-CRITICAL");
    constexpr int steps = 10;
    for (int i = 0; i < steps; ++i, ++motions) {
        ASSERT_TRUE(input.moveBy(12, 6));
        at = {at.x + 12, at.y + 6};
        ASSERT_TRUE(waitUntil(
            [&] {
                const GnomeWindow* w = link.state().window(*window);
                if (w == nullptr) return false;
                const DeviceRect& f = w->frame;
                return offset && link.state().pointer() == at && f.x == at.x + offset->x &&
                       f.y == at.y + offset->y;
            },
            shellTimeout))
            << "step " << i << " moves " << reports_.moves.size();
    }
    // One report per pointer move at most, and one for the grab's beginning.
    EXPECT_GE(reports_.moves.size(), static_cast<std::size_t>(steps));
    EXPECT_LE(reports_.moves.size(), static_cast<std::size_t>(motions) + 1);
    EXPECT_EQ(reports_.moves.back(), *window);
    EXPECT_EQ(platform_.pointer->pressedMouseButtons(), primaryMouseButton);
    EXPECT_EQ(reports_.mouseUps, 0);

    // No pointer motion: only the extension's reading during the grab sees the key.
    ASSERT_TRUE(input.key(gnometest::RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(waitUntil([&] { return !reports_.modifiers.empty(); }, shellTimeout));
    EXPECT_EQ(reports_.modifiers.back(), modifierControl);
    EXPECT_EQ(platform_.pointer->modifierFlags(), modifierControl);
    ASSERT_TRUE(input.key(gnometest::RemoteDesktopInput::controlKey, false));
    ASSERT_TRUE(waitUntil([&] { return reports_.modifiers.size() == 2; }, shellTimeout));
    EXPECT_EQ(reports_.modifiers.back(), 0u);

    // Pressed with the pointer moving on at once, as a hand does: the move that carries the
    // key can reach the program before the extension's next reading, and the key is reported
    // all the same, once.
    ASSERT_TRUE(input.key(gnometest::RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(input.moveBy(12, 6));
    at = {at.x + 12, at.y + 6};
    ASSERT_TRUE(waitUntil([&] { return reports_.modifiers.size() == 3; }, shellTimeout));
    EXPECT_EQ(reports_.modifiers.back(), modifierControl);
    ASSERT_TRUE(input.key(gnometest::RemoteDesktopInput::controlKey, false));
    ASSERT_TRUE(waitUntil([&] { return reports_.modifiers.size() == 4; }, shellTimeout))
        << "modifier reports: " << ::testing::PrintToString(reports_.modifiers);
    EXPECT_EQ(reports_.modifiers.back(), 0u);

    ASSERT_TRUE(input.button(gnometest::RemoteDesktopInput::leftButton, false));
    ASSERT_TRUE(waitUntil([&] { return reports_.mouseUps == 1; }, shellTimeout));
    EXPECT_EQ(platform_.pointer->mouseLocation(), (Point{static_cast<double>(at.x), 900.0 - at.y}));
    EXPECT_FALSE(link.isGrabbing());
}

INSTANTIATE_TEST_SUITE_P(Clients, GnomeDragTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wayland" : "Xwayland"; });

TEST_F(GnomeShellTest, PlacesWaylandAndXwaylandWindowsOnTheRequestedFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        bool wayland;
        WindowRect frame;
    };
    const Case cases[] = {
        {"xclock", xclock, false, {100, 150, 420, 330}},
        {"gtk4-demo", gtkWindow, true, {480, 32, 900, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = startWindow(c.argv, c.wayland);
        ASSERT_TRUE(window);
        const SetFrameResult result = platform_.windows->setFrame(*window, c.frame);
        EXPECT_EQ(result.positionError, 0);
        EXPECT_EQ(result.sizeError, 0);
        // Wayland clients take their new size a little later.
        const auto near = [](const WindowRect& a, const WindowRect& b) {
            return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 &&
                   std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
        };
        EXPECT_TRUE(waitUntil([&] { return near(bounds(*window), c.frame); }, shellTimeout))
            << bounds(*window).x << "," << bounds(*window).y << " " << bounds(*window).width << "x"
            << bounds(*window).height;
    }
}

TEST_F(GnomeShellTest, RefusesBadRequestsWithOneLogLineEach) {
    const auto window = startWindow(xclock, false);
    ASSERT_TRUE(window);
    const std::uint64_t id = backend_->link().state().window(*window)->id;
    const WindowRect before = bounds(*window);
    struct Case {
        const char* name;
        std::uint64_t id;
        DeviceRect frame;
        const char* error;
    };
    const Case cases[] = {
        {"unknown window", id + 1000, {0, 0, 400, 300}, "dev.zelvaro.Shell1.Error.UnknownWindow"},
        {"absurd size", id, {0, 0, 100000, 300}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"no size", id, {0, 0, 0, 300}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"off every monitor", id, {1440, 0, 400, 300}, "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    std::size_t from = session_->logLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backend_->link().moveResizeWindow(c.id, c.frame).toStdString(), c.error);
        const auto line = session_->waitForLog(refusedLine, from);
        ASSERT_TRUE(line);
        EXPECT_NE(line->text.find("MoveResizeWindow"), std::string::npos) << line->text;
        from = session_->logLines();
    }
    // Through the seam, a refusal is an error code.
    EXPECT_EQ(platform_.windows->setFrame(*window, {0, 0, 0, 300}).positionError,
              GnomeWindowServer::badValue);
    ASSERT_TRUE(session_->waitForLog(refusedLine, from));
    from = session_->logLines();

    // A process that does not own Zelvaro's name is refused whatever it asks.
    QDBusConnection stranger = session_->connect(QStringLiteral("stranger"));
    for (const char* method : {"ListWindows", "HideSections"}) {
        const QDBusMessage reply = stranger.call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.Shell"), QStringLiteral("/dev/zelvaro/Shell"),
            QStringLiteral("dev.zelvaro.Shell1"), QString::fromLatin1(method)));
        EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
        const auto line = session_->waitForLog(refusedLine, from);
        ASSERT_TRUE(line);
        EXPECT_NE(line->text.find(method), std::string::npos) << line->text;
        from = session_->logLines();
    }
    // An accepted call logs nothing; the stranger's last call marks the log's end, which
    // then holds one line per refusal.
    EXPECT_EQ(backend_->link().hideSections().toStdString(), "");
    stranger.call(QDBusMessage::createMethodCall(
        QStringLiteral("dev.zelvaro.Shell"), QStringLiteral("/dev/zelvaro/Shell"),
        QStringLiteral("dev.zelvaro.Shell1"), QStringLiteral("GetPointer")));
    ASSERT_TRUE(session_->waitForLog("refused GetPointer", from));
    EXPECT_EQ(session_->countInLog(refusedLine), std::size(cases) + 1 + 2 + 1);
    EXPECT_EQ(bounds(*window), before);
}

// Zelvaro's own windows are those of its pid whose titles end in the serial asked for: a
// window of another process with such a title is neither placed nor kept above, and bad
// placements are refused with one line each.
TEST_F(GnomeShellTest, PlacesOnlyTheCallersOwnWindowsAsItsOwn) {
    const std::vector<std::string> titled = {"xterm", "-geometry", "80x24", "-T",
                                             "Zelva Editor Section #7"};
    const auto window = startWindow(titled, false);
    ASSERT_TRUE(window);
    const WindowRect before = bounds(*window);
    const auto place = [&](std::uint32_t serial, int x, int y, int level) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.Shell"), QStringLiteral("/dev/zelvaro/Shell"),
            QStringLiteral("dev.zelvaro.Shell1"), QStringLiteral("PlaceOwnWindow"));
        call.setArguments({serial, x, y, 400, 300, level});
        return bus_.call(call);
    };
    // Answered once the shell has placed whatever it takes for the caller's window.
    const QDBusMessage accepted = place(7, 500, 400, sectionEditorLevel);
    EXPECT_EQ(accepted.type(), QDBusMessage::ReplyMessage) << accepted.errorMessage().toStdString();
    EXPECT_EQ(bounds(*window), before);
    const QDBusMessage listed = askTest("TitledWindows");
    const QDBusArgument list = listed.arguments().value(0).value<QDBusArgument>();
    bool above = true;
    list.beginArray();
    while (!list.atEnd()) {
        qulonglong id = 0;
        uint pid = 0;
        int x = 0, y = 0, w = 0, h = 0;
        QString title;
        bool windowAbove = false;
        list.beginStructure();
        list >> id >> pid >> x >> y >> w >> h >> title >> windowAbove;
        list.endStructure();
        if (id == backend_->link().state().window(*window)->id) above = windowAbove;
    }
    list.endArray();
    EXPECT_FALSE(above);

    struct Case {
        const char* name;
        std::uint32_t serial;
        int x;
        int level;
    };
    const Case refused[] = {
        {"no serial", 0, 500, sectionEditorLevel},
        {"no such level", 7, 500, -1},
        {"off every monitor", 7, 5000, sectionEditorLevel},
    };
    std::size_t from = session_->logLines();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(place(c.serial, c.x, 400, c.level).errorName().toStdString(),
                  "org.freedesktop.DBus.Error.InvalidArgs");
        const auto line = session_->waitForLog(refusedLine, from);
        ASSERT_TRUE(line);
        EXPECT_NE(line->text.find("PlaceOwnWindow"), std::string::npos) << line->text;
        from = session_->logLines();
    }
    EXPECT_EQ(session_->countInLog(refusedLine), std::size(refused));
}

// The sections seen in the shell's own screenshots: drawn over the desktop, the highlighted
// one brighter, and nothing of them left once hidden.
TEST_F(GnomeShellTest, DrawsTheSectionsInTheShellAndRemovesThemWhenHidden) {
    ASSERT_TRUE(bus_.registerService(QStringLiteral("org.gnome.Screenshot")));
    int shots = 0;
    const auto screenshot = [&]() -> QImage {
        const QString file = QString::fromStdString(
            (session_->root() / ("shot" + std::to_string(++shots) + ".png")).string());
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell.Screenshot"),
            QStringLiteral("/org/gnome/Shell/Screenshot"),
            QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
        call.setArguments({false, false, file});
        const QDBusMessage reply = bus_.call(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return QImage(file);
    };
    const Screen screen = platform_.screens->screens().front();
    const Frame area = screen.visibleFrame;
    // Numbered as the program numbers them, not by their order: a layout whose second
    // section was deleted goes on with 3.
    const std::vector<int> numbers = {1, 3, 4};
    std::vector<GnomeSectionOverlay::Section> sections;
    for (int i = 0; i < 3; ++i) {
        sections.push_back(
            {{area.x + i * area.width / 3 + 8, area.y + 8, area.width / 3 - 16, area.height - 16},
             numbers[static_cast<std::size_t>(i)]});
    }
    // A point of each section away from its number and edges.
    std::vector<QPoint> probes;
    for (const auto& section : sections) {
        const DeviceRect r = backend_->link().state().fromFrame(section.frame);
        probes.emplace_back(r.x + r.width / 4, r.y + r.height / 4);
    }
    const auto brightness = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); };

    // A screenshot may come before the frame that draws a change: shots are taken until
    // one shows what is awaited, or the wait ends.
    const auto shotWhen = [&](const std::function<bool(const QImage&)>& drawn) {
        QImage image;
        waitUntil(
            [&] {
                image = screenshot();
                return !image.isNull() && drawn(image);
            },
            shellTimeout);
        return image;
    };
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    const auto allDiffer = [&](const QImage& image) {
        return std::all_of(probes.begin(), probes.end(),
                           [&](const QPoint& p) { return image.pixel(p) != before.pixel(p); });
    };
    GnomeSectionOverlay& overlay = backend_->sectionOverlay();
    ASSERT_TRUE(overlay.show(screen, sections, {1}));
    const QImage shown = shotWhen(allDiffer);
    ASSERT_TRUE(allDiffer(shown));
    // Each section's box carries its own number.
    std::vector<std::pair<std::string, QRect>> labels;
    const QDBusArgument list = askTest("StageLabels").arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString text;
        int x = 0, y = 0, w = 0, h = 0;
        list.beginStructure();
        list >> text >> x >> y >> w >> h;
        list.endStructure();
        labels.emplace_back(text.toStdString(), QRect(x, y, w, h));
    }
    list.endArray();
    for (const auto& section : sections) {
        const DeviceRect r = backend_->link().state().fromFrame(section.frame);
        const QRect box(r.x, r.y, r.width, r.height);
        EXPECT_EQ(std::count(labels.begin(), labels.end(),
                             std::pair{std::to_string(section.number), box}),
                  1)
            << section.number;
    }
    EXPECT_GT(brightness(shown.pixel(probes[1])), brightness(shown.pixel(probes[0])));
    EXPECT_GT(brightness(shown.pixel(probes[1])), brightness(shown.pixel(probes[2])));
    EXPECT_EQ(shown.pixel(probes[0]), shown.pixel(probes[2]));

    // Another section brighter: the same widgets, restyled.
    ASSERT_TRUE(overlay.show(screen, sections, {2}));
    const QImage moved = shotWhen(
        [&](const QImage& image) { return image.pixel(probes[2]) == shown.pixel(probes[1]); });
    EXPECT_EQ(moved.pixel(probes[2]), shown.pixel(probes[1]));
    EXPECT_EQ(moved.pixel(probes[1]), shown.pixel(probes[0]));
    EXPECT_EQ(moved.pixel(probes[0]), shown.pixel(probes[0]));

    // A span: the first two brighter alike, the third as the others.
    ASSERT_TRUE(overlay.show(screen, sections, {0, 1}));
    const QImage spanned = shotWhen([&](const QImage& image) {
        return image.pixel(probes[0]) == shown.pixel(probes[1]) &&
               image.pixel(probes[2]) == shown.pixel(probes[0]);
    });
    EXPECT_EQ(spanned.pixel(probes[0]), shown.pixel(probes[1]));
    EXPECT_EQ(spanned.pixel(probes[1]), shown.pixel(probes[1]));
    EXPECT_EQ(spanned.pixel(probes[2]), shown.pixel(probes[0]));

    ASSERT_TRUE(overlay.hide());
    const QImage after = shotWhen([&](const QImage& image) {
        return std::all_of(probes.begin(), probes.end(),
                           [&](const QPoint& p) { return image.pixel(p) == before.pixel(p); });
    });
    for (const QPoint& p : probes) EXPECT_EQ(after.pixel(p), before.pixel(p)) << p.x();
}

// The extension switched off and on while the program runs, as a user does with
// gnome-extensions: the backend lets go, then picks up again without a restart.
TEST_F(GnomeShellTest, FollowsTheExtensionBeingDisabledAndEnabledAgain) {
    const auto window = startWindow(xclock, false);
    ASSERT_TRUE(window);
    int changes = 0;
    platform_.screens->observeScreenChanges([&] { ++changes; });
    const auto run = [&](const char* verb) {
        auto tool = session_->startClient({"gnome-extensions", verb, "zelvaro@zelvaro.dev"}, false);
        return tool->wait(std::chrono::seconds(10)) == 0;
    };
    ASSERT_TRUE(run("disable"));
    ASSERT_TRUE(waitUntil([&] { return !backend_->isConnected(); }, shellTimeout));
    EXPECT_FALSE(platform_.session->isSupportedSession());
    EXPECT_EQ(platform_.windows->windowNumber(*window).errorCode, GnomeWindowServer::noSuchWindow);
    EXPECT_EQ(platform_.windows->setFrame(*window, {0, 40, 300, 200}).positionError,
              GnomeWindowServer::noSuchWindow);

    ASSERT_TRUE(run("enable"));
    ASSERT_TRUE(waitUntil([&] { return backend_->isConnected(); }, shellTimeout));
    EXPECT_EQ(platform_.windows->windowNumber(*window).errorCode, 0);
    EXPECT_EQ(platform_.screens->screens().size(), 1u);
    EXPECT_GE(changes, 2);
}

// Two monitors of different sizes: both reported, primary first, and a window placed on
// the other lands exactly on the frame asked for.
class GnomeTwoMonitorTest : public GnomeShellTest {
  protected:
    std::vector<std::string> monitors() const override { return {"1440x900", "1920x1080"}; }
};

TEST_F(GnomeTwoMonitorTest, ReportsBothMonitorsAndPlacesAWindowOnTheOther) {
    const std::vector<Screen> screens = platform_.screens->screens();
    ASSERT_EQ(screens.size(), 2u);
    // The shell picks the primary; it sits at the origin, the other to its right.
    EXPECT_EQ(screens[0].frame.origin(), (Point{0, 0}));
    EXPECT_EQ(screens[1].frame.x, screens[0].frame.width);
    std::vector<std::pair<double, double>> sizes;
    for (const Screen& s : screens) sizes.emplace_back(s.frame.width, s.frame.height);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<double, double>>{{1440, 900}, {1920, 1080}}));

    const auto window = startWindow(xclock, false);
    ASSERT_TRUE(window);
    // The other monitor's left half, in window coordinates (y down from the primary's top).
    const Frame& second = screens[1].visibleFrame;
    const WindowRect target{second.x, screens[0].frame.maxY() - second.maxY(), second.width / 2,
                            second.height};
    EXPECT_EQ(platform_.windows->setFrame(*window, target).positionError, 0);
    EXPECT_TRUE(waitUntil([&] { return bounds(*window) == target; }, shellTimeout))
        << bounds(*window).x << "," << bounds(*window).y << " " << bounds(*window).width << "x"
        << bounds(*window).height;
}

// A monitor is known by what Mutter says it is and where it is plugged in: switched off and
// on again while the other stays, each finds its own layout choice again, though the one
// left alone moves up to the other's place in the list meanwhile and the primary changes.
TEST_F(GnomeTwoMonitorTest, EachMonitorKeepsItsLayoutChoiceWhenTheOtherIsSwitchedOffAndOn) {
    // Where the choices are made is not what is tested: the pointer is put on each monitor.
    struct PointerAt : PointerSource {
        Point at;
        Point mouseLocation() const override { return at; }
        MouseButtons pressedMouseButtons() const override { return 0; }
        ModifierFlags modifierFlags() const override { return 0; }
    } pointer;
    const auto sizeOf = [](const Screen& s) { return std::pair{s.frame.width, s.frame.height}; };
    const std::pair<double, double> small{1440, 900};
    const std::pair<double, double> large{1920, 1080};
    const auto waitForScreens = [&](std::size_t count) {
        return waitUntil([&] { return platform_.screens->screens().size() == count; },
                         shellTimeout);
    };
    const std::vector<Screen> both = platform_.screens->screens();
    ASSERT_EQ(both.size(), 2u);
    for (const Screen& s : both) {
        SCOPED_TRACE(s.id);
        EXPECT_NE(s.connector, "");
        EXPECT_NE(s.edid, "");
    }
    const std::vector<std::string> identities = monitorIdentities(both);
    EXPECT_NE(identities[0], identities[1]);
    EXPECT_NE(identities[0], "");

    TemporaryFolder folder("zelvaro-gnome-choices");
    const auto makePreferences = [&] {
        return std::make_unique<SpaceLayoutPreferences>(
            folder.path(),
            SpaceLayoutPreferences::Dependencies{platform_.screens, &pointer, platform_.spaces});
    };
    const auto choiceFor =
        [&](SpaceLayoutPreferences& preferences,
            const std::pair<double, double>& size) -> std::optional<std::string> {
        const std::vector<Screen> screens = platform_.screens->screens();
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if (sizeOf(screens[i]) == size) return preferences.layoutForScreen(i, 0);
        }
        ADD_FAILURE() << "no monitor of " << size.first << "x" << size.second;
        return std::nullopt;
    };
    auto preferences = makePreferences();
    for (const Screen& s : both) {
        pointer.at = {s.frame.x + 100, s.frame.y + 100};
        preferences->setLayoutForCurrentSpace(sizeOf(s) == small ? "Coding" : "Writing");
    }
    ASSERT_EQ(choiceFor(*preferences, small), "Coding");
    ASSERT_EQ(choiceFor(*preferences, large), "Writing");

    // Mutter lists the monitors in the order they were made: the small one first.
    ASSERT_EQ(gnometest::setMonitorsShown(*session_, {false, true}), "");
    ASSERT_TRUE(waitForScreens(1));
    EXPECT_EQ(choiceFor(*preferences, large), "Writing");

    ASSERT_EQ(gnometest::setMonitorsShown(*session_, {true, true}), "");
    ASSERT_TRUE(waitForScreens(2));
    // Back in another order: the small one is primary now, first in the list.
    std::vector<std::string> again = monitorIdentities(platform_.screens->screens());
    EXPECT_NE(again, identities);
    std::sort(again.begin(), again.end());
    std::vector<std::string> sorted = identities;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(again, sorted);
    EXPECT_EQ(choiceFor(*preferences, small), "Coding");
    EXPECT_EQ(choiceFor(*preferences, large), "Writing");
    // A later start reads the same from the file.
    auto reread = makePreferences();
    EXPECT_EQ(choiceFor(*reread, small), "Coding");
    EXPECT_EQ(choiceFor(*reread, large), "Writing");
}

// GNOME has no tray: a click on Zelvaro's icon in the top bar asks the running program to
// open its panel.
TEST_F(GnomeShellTest, TheTopBarIconOpensThePanel) {
    gnometest::PanelStandIn panel;
    ASSERT_TRUE(bus_.registerObject(QStringLiteral("/dev/zelvaro/Zelvaro"), &panel,
                                    QDBusConnection::ExportAllSlots));
    // The remote-desktop session puts an indicator of its own into the top bar, which moves
    // the icon (and a press on it ends the session): the pointer goes to the icon once the
    // bar is laid out, and follows it until the shell has picked it there.
    gnometest::RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    GnomeShellLink& link = backend_->link();
    DevicePoint icon;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QDBusMessage reply = askTest("IndicatorCentre");
            if (reply.arguments().size() != 2 || !link.readPointer()) return false;
            icon = {reply.arguments().at(0).toInt(), reply.arguments().at(1).toInt()};
            // Negative while the top bar is still to be laid out.
            if (icon.x < 0) return false;
            const DevicePoint p = link.state().pointer();
            if (p != icon) return !input.moveBy(icon.x - p.x, icon.y - p.y);
            const QDBusMessage on = askTest("PointerOnIndicator");
            if (!on.arguments().isEmpty() && on.arguments().first().toBool()) return true;
            return !input.moveBy(1, 0) || !input.moveBy(-1, 0);
        },
        shellTimeout));
    // In the top bar, right of its middle.
    EXPECT_LT(icon.y, 32);
    EXPECT_GT(icon.x, 720);
    ASSERT_TRUE(input.button(gnometest::RemoteDesktopInput::leftButton, true));
    ASSERT_TRUE(input.button(gnometest::RemoteDesktopInput::leftButton, false))
        << input.failure().toStdString();
    EXPECT_TRUE(waitUntil([&] { return panel.openings == 1; }, shellTimeout));
}

// An extension of another interface version than the program's: one clear line, no
// connection, and nothing drawn through it.
TEST(GnomeShellVersion, AnotherInterfaceVersionGivesOneLineAndNoConnection) {
    TemporaryFolder copy("zelvaro-gnome-extension");
    const std::filesystem::path extension = copy.root() / "zelvaro@zelvaro.dev";
    std::filesystem::copy(ZELVARO_GNOME_EXTENSION_DIR, extension,
                          std::filesystem::copy_options::recursive);
    std::stringstream logic;
    logic << std::ifstream(extension / "logic.js").rdbuf();
    std::string text = logic.str();
    const std::uint32_t ours = GnomeShellLink::interfaceVersion;
    const std::string version = "const interfaceVersion = " + std::to_string(ours) + ";";
    ASSERT_NE(text.find(version), std::string::npos);
    text.replace(text.find(version), version.size(),
                 "const interfaceVersion = " + std::to_string(ours + 1) + ";");
    std::ofstream(extension / "logic.js") << text;

    GnomeShellSession session(GnomeShellSession::Options{
        extension, ZELVARO_TEST_SOURCE_DIR "/support/gnome/zelvaro-test@zelvaro.dev"});
    ASSERT_EQ(session.failure(), "");
    QDBusConnection bus = session.connect(QStringLiteral("zelvaro"));
    ASSERT_TRUE(bus.registerService(QStringLiteral("dev.zelvaro.Zelvaro")));
    ConsoleCapture console;
    {
        GnomeShellBackend backend(bus);
        EXPECT_FALSE(backend.isConnected());
        EXPECT_EQ(
            console.countStartingWith(
                "The Zelvaro GNOME Shell extension speaks interface version " +
                std::to_string(ours + 1) + ", this Zelvaro needs version " + std::to_string(ours)),
            1);
        EXPECT_EQ(console.lines().size(), 1u);
        const Screen screen{"gnome-monitor-0", {0, 0, 1440, 900}, {0, 0, 1440, 868}, {}, {}};
        EXPECT_FALSE(backend.sectionOverlay().show(screen, {{{0, 0, 720, 868}, 1}}, {0}));
        Platform platform;
        backend.fill(platform);
        EXPECT_FALSE(platform.session->isSupportedSession());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("zelvaro"));
}

}  // namespace
}  // namespace zelvaro
