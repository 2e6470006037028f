#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <cmath>
#include <memory>
#include <vector>

#include "FakeInput.h"
#include "KwinSession.h"
#include "platform/Console.h"
#include "platform/Platform.h"
#include "platform/kde/KdeBackend.h"
#include "platform/kde/KdeDesktopSession.h"
#include "platform/kde/KdeKeyState.h"
#include "platform/kde/KdeScriptChannel.h"
#include "platform/kde/KdeScriptLoader.h"
#include "platform/kde/KdeWindowRegistry.h"
#include "platform/kde/KdeWindowServices.h"

namespace zelvaro {
namespace {

using test::FakeInput;
using test::KwinSession;

bool near(const WindowRect& a, const WindowRect& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 &&
           std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

std::string text(const WindowRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A KWin with Zelvaro's backend connected to it, as the program would have it: the test
// process owns Zelvaro's bus name.
class KwinBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(kwin.start(error)) << error;
        ASSERT_TRUE(
            QDBusConnection::sessionBus().registerService(QStringLiteral("dev.zelvaro.Zelvaro")));
        qputenv("WAYLAND_DISPLAY", KwinSession::socketName);
        backend = std::make_unique<KdeBackend>(
            QDBusConnection::sessionBus(), QString::fromStdString(KdeDesktopSession::scriptFile()));
        backend->channel().addHelloHandler([this] { ++hellos; });
        // An unloaded script is noticed at the next empty answer: soon, in tests.
        backend->channel().setTiming(300, 1000);
        backend->fill(platform);
        WindowEventSource::Handlers handlers;
        handlers.windowMoved = [this](ClientWindow w) {
            moves.push_back(w);
            if (!(platform.pointer->pressedMouseButtons() & primaryMouseButton)) return;
            ++movesWithButton;
            // Where the window stands from the pointer, in window coordinates.
            const Point p = platform.pointer->mouseLocation();
            const WindowRect b = platform.windows->windowBounds(w).bounds;
            offsets.push_back({b.x - p.x, b.y - (KwinSession::height - p.y)});
        };
        handlers.applicationLaunched = [this](const std::string& d) { launches.push_back(d); };
        handlers.windowDestroyed = [this](ClientWindow w, const std::string&) {
            destroyed.push_back(w);
        };
        platform.windowEvents->startObserving(handlers);
        platform.monitors->addMouseUpMonitor([this] { ++mouseUps; });
        ASSERT_TRUE(backend->connect(error)) << error << "\n" << kwin.log().toStdString();
        ASSERT_TRUE(KwinSession::waitFor([this] { return !platform.screens->screens().empty(); }))
            << "the script reported no outputs\n"
            << kwin.log().toStdString();
        ASSERT_TRUE(input.connect(KwinSession::socketName, error)) << error;
    }
    void TearDown() override {
        backend.reset();
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("dev.zelvaro.Zelvaro"));
        kwin.stop();
    }

    // Starts a client and waits until the script reported its window with a frame.
    ClientWindow open(const QString& program, const QStringList& arguments) {
        const std::size_t before = launches.size();
        kwin.startClient(program, arguments);
        std::optional<ClientWindow> window;
        const bool shown = KwinSession::waitFor(
            [&] {
                if (launches.size() == before) return false;
                // Numbers are never given twice: the new window has one above the last seen.
                for (std::uint32_t n = lastWindow + 1; n < lastWindow + 100 && !window; ++n)
                    if (platform.windows->windowNumber({n}).number &&
                        platform.windows->windowBounds({n}).bounds.width > 50)
                        window = ClientWindow{n};
                return window.has_value();
            },
            20000);
        EXPECT_TRUE(shown) << program.toStdString() << " showed no window\n"
                           << kwin.log().toStdString();
        if (window) lastWindow = window->xid;
        return window.value_or(ClientWindow{});
    }
    WindowRect bounds(ClientWindow w) { return platform.windows->windowBounds(w).bounds; }

    KwinSession kwin;
    FakeInput input;
    std::unique_ptr<KdeBackend> backend;
    Platform platform;
    std::vector<ClientWindow> moves;
    int movesWithButton = 0;
    std::vector<Point> offsets;
    int mouseUps = 0;
    int hellos = 0;
    std::uint32_t lastWindow = 0;
    std::vector<std::string> launches;
    std::vector<ClientWindow> destroyed;
};

TEST_F(KwinBackendTest, ScriptReportsTheOutputAndAWaylandWindow) {
    const auto screens = platform.screens->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, (Frame{0, 0, KwinSession::width, KwinSession::height}));
    EXPECT_EQ(screens[0].visibleFrame, screens[0].frame);
    // The virtual output has a connector but no EDID: it is known by its connector.
    EXPECT_EQ(screens[0].connector, "Virtual-0");
    EXPECT_EQ(screens[0].edid, "");

    const ClientWindow window = open(QStringLiteral("gtk4-demo"), {});
    ASSERT_NE(window.xid, 0u);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(hellos, 1);
    EXPECT_TRUE(
        KwinSession::waitFor([&] { return platform.activeWindow->activeWindow() == window; }));

    // Closed: the window is reported gone and its number is no longer a window.
    kwin.stopClients();
    ASSERT_TRUE(KwinSession::waitFor([&] { return !destroyed.empty(); }));
    EXPECT_EQ(destroyed, std::vector<ClientWindow>{window});
    EXPECT_FALSE(platform.windows->windowNumber(window).number);
    EXPECT_FALSE(platform.activeWindow->activeWindow());
}

// The clients of both kinds: a Wayland one with its own title bar, an X11 one with KWin's.
struct Client {
    const char* program;
    QStringList arguments;
};
const Client clients[] = {
    {"gtk4-demo", {}},
    {"xterm", {QStringLiteral("-geometry"), QStringLiteral("80x24+100+100")}},
};

TEST_F(KwinBackendTest, ATitleBarDragIsReportedFromStartToFinish) {
    for (const Client& client : clients) {
        SCOPED_TRACE(client.program);
        const ClientWindow window = open(QLatin1String(client.program), client.arguments);
        ASSERT_NE(window.xid, 0u);
        const WindowRect start = bounds(window);
        const double grabX = start.x + start.width / 2;
        const double grabY = start.y + 12;  // in the title bar
        moves.clear();
        movesWithButton = 0;
        offsets.clear();
        const int mouseUpsBefore = mouseUps;
        // A Wayland client asks KWin for the move once it has read the press and the first
        // motions: the drag goes on only when the move has begun, as a hand's would.
        input.moveTo(grabX, grabY);
        input.button(FakeInput::leftButton, true);
        int step = 1;
        const auto stepTo = [&](int i) { input.moveTo(grabX + 10.0 * i, grabY + 6.0 * i); };
        ASSERT_TRUE(KwinSession::waitFor([&] {
            if (step <= 3) stepTo(step++);
            return platform.pointer->pressedMouseButtons() != 0;
        })) << "the move did not begin";
        // Each step told in turn; then a burst, of which the script may hold steps back
        // but sends the last while the button is still down.
        for (; step <= 15; ++step) {
            const std::size_t before = moves.size();
            stepTo(step);
            ASSERT_TRUE(KwinSession::waitFor([&] { return moves.size() > before; }))
                << "step " << step << " was not told";
        }
        for (; step <= 20; ++step) stepTo(step);
        ASSERT_TRUE(KwinSession::waitFor([&] {
            const Point p = platform.pointer->mouseLocation();
            return std::abs(p.x - (grabX + 200)) <= 1 &&
                   std::abs(p.y - (KwinSession::height - (grabY + 120))) <= 1;
        })) << "the burst's last step was not told before the release";
        input.button(FakeInput::leftButton, false);
        ASSERT_TRUE(KwinSession::waitFor([&] { return mouseUps == mouseUpsBefore + 1; }))
            << "no finished drag; moves seen: " << moves.size() << "\n"
            << kwin.log().toStdString();
        EXPECT_GE(moves.size(), 10u);
        EXPECT_GE(movesWithButton, 10);
        EXPECT_EQ(platform.pointer->pressedMouseButtons(), 0u);
        // The window keeps its place under the pointer from the first step on. (A Wayland
        // client asks for the move after its own drag threshold, one or more steps late: the
        // window then trails the pointer by those steps.)
        const WindowRect end = bounds(window);
        ASSERT_GE(offsets.size(), 2u);
        const Point pointerEnd = platform.pointer->mouseLocation();
        EXPECT_NEAR(end.x - pointerEnd.x, offsets[1].x, 1) << text(end);
        EXPECT_NEAR(end.y - (KwinSession::height - pointerEnd.y), offsets[1].y, 1) << text(end);
        EXPECT_GE(end.x - start.x, 150);
        EXPECT_GE(end.y - start.y, 90);
        EXPECT_EQ(end.size(), start.size());
        const Point pointer = platform.pointer->mouseLocation();
        EXPECT_NEAR(pointer.x, grabX + 200, 1);
        EXPECT_NEAR(pointer.y, KwinSession::height - (grabY + 120), 1);
    }
}

TEST_F(KwinBackendTest, APlacementLandsOnTheRequestedFrame) {
    const WindowRect target{480, 0, 480, 900};
    for (const Client& client : clients) {
        SCOPED_TRACE(client.program);
        const ClientWindow window = open(QLatin1String(client.program), client.arguments);
        ASSERT_NE(window.xid, 0u);
        const SetFrameResult result = platform.windows->setFrame(window, target);
        EXPECT_EQ(result.positionError, 0);
        EXPECT_EQ(result.sizeError, 0);
        EXPECT_TRUE(KwinSession::waitFor([&] { return near(bounds(window), target); }))
            << client.program << " is at " << text(bounds(window));
    }
    // A window KWin does not have is an error, and nothing is sent for it.
    EXPECT_NE(platform.windows->setFrame(ClientWindow{999}, target).positionError, 0);
}

TEST_F(KwinBackendTest, KeyStateReportsControlAlsoDuringADrag) {
    std::vector<ModifierFlags> changes;
    platform.monitors->addModifierFlagsMonitor([&](ModifierFlags f) { changes.push_back(f); });
    EXPECT_EQ(backend->keyStateError(), "");
    input.key(FakeInput::leftControl, true);
    ASSERT_TRUE(KwinSession::waitFor([&] { return !changes.empty(); })) << "no key state change";
    EXPECT_EQ(changes.back(), modifierControl);
    EXPECT_EQ(platform.pointer->modifierFlags(), modifierControl);
    input.key(FakeInput::leftControl, false);
    ASSERT_TRUE(KwinSession::waitFor([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes.back(), 0u);

    // KWin holds the keyboard while it moves a window; the key state still comes, with the
    // pointer standing still.
    const ClientWindow window = open(
        QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("80x24+100+100")});
    ASSERT_NE(window.xid, 0u);
    const WindowRect start = bounds(window);
    input.moveTo(start.x + start.width / 2, start.y + 12);
    input.button(FakeInput::leftButton, true);
    input.moveTo(start.x + start.width / 2 + 20, start.y + 12);
    ASSERT_TRUE(KwinSession::waitFor([&] { return platform.pointer->pressedMouseButtons() != 0; }));
    input.key(FakeInput::leftControl, true);
    ASSERT_TRUE(KwinSession::waitFor([&] { return changes.size() == 3; }));
    EXPECT_EQ(changes.back(), modifierControl);
    EXPECT_EQ(platform.pointer->pressedMouseButtons(), primaryMouseButton);
    input.button(FakeInput::leftButton, false);
    input.key(FakeInput::leftControl, false);
    ASSERT_TRUE(KwinSession::waitFor([&] { return mouseUps == 1 && changes.size() == 4; }));
    EXPECT_EQ(changes.back(), 0u);
}

TEST_F(KwinBackendTest, TheScriptIsLoadedAgainWhenKwinComesBack) {
    EXPECT_EQ(hellos, 1);
    kwin.stop();
    std::string error;
    ASSERT_TRUE(kwin.start(error)) << error;
    EXPECT_TRUE(KwinSession::waitFor([&] { return hellos == 2; })) << kwin.log().toStdString();
    const ClientWindow window = open(QStringLiteral("xterm"), {});
    EXPECT_NE(window.xid, 0u);
}

TEST_F(KwinBackendTest, ADragFollowingSectionsIsReportedAtEachChangeOfSection) {
    const ClientWindow window = open(
        QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("80x24+100+100")});
    ASSERT_NE(window.xid, 0u);
    std::vector<int> hovered;
    backend->windowServices().onHoveredSection([&](ClientWindow w, int index) {
        EXPECT_EQ(w, window);
        hovered.push_back(index);
    });
    const WindowRect start = bounds(window);
    const double grabX = start.x + start.width / 2;
    const double grabY = start.y + 12;
    input.moveTo(grabX, grabY);
    input.button(FakeInput::leftButton, true);
    input.moveTo(grabX + 10, grabY);
    ASSERT_TRUE(KwinSession::waitFor([&] { return platform.pointer->pressedMouseButtons() != 0; }));
    // Three columns of the screen, the top half only: a section can be left for none.
    const std::vector<WindowRect> columns{{0, 0, 480, 450}, {480, 0, 480, 450}, {960, 0, 480, 450}};
    ASSERT_TRUE(backend->windowServices().followDragSections(window, columns));
    ASSERT_TRUE(KwinSession::waitFor([&] { return !hovered.empty(); }));
    moves.clear();
    for (int i = 1; i <= 20; ++i) input.moveTo(grabX + 10 + 50.0 * i, grabY);    // to x = 1366
    for (int i = 1; i <= 5; ++i) input.moveTo(grabX + 1010, grabY + 100.0 * i);  // below them
    input.button(FakeInput::leftButton, false);
    ASSERT_TRUE(KwinSession::waitFor([&] { return mouseUps == 1; }));
    EXPECT_EQ(hovered, (std::vector<int>{0, 1, 2, -1}));
    // One report per change and the finish, not one per step.
    EXPECT_EQ(moves.size(), 4u);
    EXPECT_NEAR(bounds(window).x, start.x + 1010, 1);
}

TEST_F(KwinBackendTest, TheScriptIsLoadedAgainAfterItWasUnloaded) {
    const ClientWindow window = open(QStringLiteral("xterm"), {});
    ASSERT_NE(window.xid, 0u);
    QDBusMessage unload = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"));
    unload.setArguments({QLatin1String(KdeScriptLoader::scriptName)});
    ASSERT_EQ(QDBusConnection::sessionBus().call(unload).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(KwinSession::waitFor([&] { return hellos == 2; }))
        << "the script was not loaded again";
    // The window keeps its number: KWin's id of it is the same for the new script.
    const WindowRect target{0, 0, 720, 450};
    platform.windows->setFrame(window, target);
    EXPECT_TRUE(KwinSession::waitFor([&] { return near(bounds(window), target); }))
        << text(bounds(window));
}

TEST_F(KwinBackendTest, OnlyKwinIsHeardAndBadFramesAreRefused) {
    // This process is not KWin: its report is refused and changes nothing.
    QDBusMessage report = QDBusMessage::createMethodCall(
        QStringLiteral("dev.zelvaro.Zelvaro"), QLatin1String(KdeScriptChannel::objectPath),
        QStringLiteral("dev.zelvaro.KWinScript1"), QStringLiteral("report"));
    report.setArguments({QStringLiteral(R"({"type":"outputs","outputs":[]})")});
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(report);
    ASSERT_TRUE(KwinSession::waitFor([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.error().type(), QDBusError::AccessDenied);
    EXPECT_EQ(platform.screens->screens().size(), 1u);

    // The script checks each frame it is handed: an empty one leaves the window as it is,
    // and the next good one is still taken.
    const ClientWindow window = open(QStringLiteral("xterm"), {});
    ASSERT_NE(window.xid, 0u);
    const WindowRect before = bounds(window);
    platform.windows->setFrame(window, {10, 10, 0, 300});
    const WindowRect target{720, 450, 720, 450};
    platform.windows->setFrame(window, target);
    ASSERT_TRUE(KwinSession::waitFor([&] { return near(bounds(window), target); }))
        << text(bounds(window));
    EXPECT_NE(before, target);
}

}  // namespace
}  // namespace zelvaro

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
