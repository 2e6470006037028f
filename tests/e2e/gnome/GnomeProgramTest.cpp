// build/zelvaro itself in a real headless GNOME Shell running its extension: a user's drag
// with Control held snaps Wayland and Xwayland windows, the overlay is drawn by the shell,
// and the command line reaches the running program. The test sees the desktop through the
// test extension only: the Zelvaro extension serves the program alone.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/WaitUntil.h"
#include "support/gnome/GnomeShellSession.h"
#include "support/gnome/MonitorScale.h"
#include "support/gnome/RemoteDesktopInput.h"
#include "support/gnome/ShellTestClient.h"

namespace zelvaro {
namespace {

using gnometest::GnomeShellSession;
using gnometest::RemoteDesktopInput;
using gnometest::shellTimeout;

constexpr const char* readyLine = "All apps are being observed for window movement.";
// The current layout: three full-height columns, the middle one twice as wide.
const char* const layoutsFile =
    R"({"Default":[)"
    R"({"widthPercentage":0.25,"heightPercentage":1,"xPercentage":0,"yPercentage":0},)"
    R"({"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0.25,"yPercentage":0},)"
    R"({"widthPercentage":0.25,"heightPercentage":1,"xPercentage":0.75,"yPercentage":0}]})";

// An Xwayland window without size increments, which may take any size; Xt takes no focus
// unless asked.
const std::vector<std::string> xclock = {"xclock", "-geometry", "300x200", "-xrm", "*input: true"};
const std::vector<std::string> gtkWindow = {"gtk4-demo"};
const std::vector<std::string> xterm = {"xterm", "-geometry", "80x24"};
constexpr std::uint32_t returnKey = 0xff0d;  // XK_Return

bool near(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

class GnomeProgramTest : public ::testing::Test {
  protected:
    virtual std::vector<std::string> monitors() const { return {"1440x900"}; }

    // Settings made before the shell starts.
    virtual std::vector<std::tuple<std::string, std::string, std::string>> shellSettings() const {
        return {};
    }

    void SetUp() override {
        GnomeShellSession::Options options{
            ZELVARO_GNOME_EXTENSION_DIR,
            ZELVARO_TEST_SOURCE_DIR "/support/gnome/zelvaro-test@zelvaro.dev", monitors()};
        options.settings = shellSettings();
        session_ = std::make_unique<GnomeShellSession>(options);
        ASSERT_EQ(session_->failure(), "");
        bus_ = session_->connect(QStringLiteral("observer"));
        shell_ = std::make_unique<gnometest::ShellTestClient>(bus_);
        const std::filesystem::path data = session_->root() / "data" / ZELVARO_APP_ID;
        std::filesystem::create_directories(data);
        std::ofstream(data / "UserLayouts.json") << layoutsFile;
        // The injected drags step as fast as the shell takes them, which under load reads as
        // a shake, and a shake toggles the overlay: these tests are not about shakes.
        const std::filesystem::path config = session_->root() / "config" / ZELVARO_APP_ID;
        std::filesystem::create_directories(config);
        std::ofstream(config / "Settings.json") << R"({"shakeToSnap": false})";
        // Outer frames on the 1440 x 900 monitor: the sections lie in its work area, below
        // the 32 pixels of the top bar, which GNOME keeps windows out of.
        sections_ = {{0, 32, 360, 868}, {360, 32, 720, 868}, {1080, 32, 360, 868}};
    }

    void TearDown() override {
        if (HasFailure() && session_) {
            session_->keepLogs();
            std::cerr << "The session's folder: " << session_->root() << "\n";
        }
        clients_.clear();
        zelvaro_.reset();
        shell_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
        QDBusConnection::disconnectFromBus(QStringLiteral("input"));
        session_.reset();
    }

    QDBusMessage askTest(const char* method, const QList<QVariant>& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.ShellTest"), QStringLiteral("/dev/zelvaro/ShellTest"),
            QStringLiteral("dev.zelvaro.ShellTest1"), QString::fromLatin1(method));
        call.setArguments(arguments);
        return bus_.call(call);
    }

    void startZelvaro() {
        zelvaro_ = session_->startProgram({ZELVARO_PROGRAM});
        ASSERT_TRUE(zelvaro_->waitForLine("Accessibility permissions granted.", 20000));
        ASSERT_TRUE(zelvaro_->waitForLine(readyLine, 20000));
    }

    using ShellWindow = gnometest::ShellTestClient::Window;

    struct TitledWindow {
        std::uint64_t id = 0;
        QRect frame;
        std::string title;
        bool above = false;
    };

    // Every window of the process `pid`, with its title.
    std::vector<TitledWindow> titledWindowsOf(std::uint32_t pid) {
        std::vector<TitledWindow> found;
        const QDBusMessage reply = askTest("TitledWindows");
        if (reply.arguments().size() != 1) return found;
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong id = 0;
            uint windowPid = 0;
            int x = 0, y = 0, w = 0, h = 0;
            QString title;
            bool above = false;
            list.beginStructure();
            list >> id >> windowPid >> x >> y >> w >> h >> title >> above;
            list.endStructure();
            if (windowPid == pid)
                found.push_back({id, QRect(x, y, w, h), title.toStdString(), above});
        }
        list.endArray();
        return found;
    }

    // `dev.zelvaro.Zelvaro1.EditLayout`, as a script or the panel's pencil opens the editor.
    void editLayout() {
        const QDBusMessage opened = bus_.call(QDBusMessage::createMethodCall(
            QStringLiteral("dev.zelvaro.Zelvaro"), QStringLiteral("/dev/zelvaro/Zelvaro"),
            QStringLiteral("dev.zelvaro.Zelvaro1"), QStringLiteral("EditLayout")));
        ASSERT_EQ(opened.type(), QDBusMessage::ReplyMessage) << opened.errorMessage().toStdString();
    }

    // The editor's section windows, left to right.
    std::vector<TitledWindow> editorSections() {
        std::vector<TitledWindow> sections;
        for (const TitledWindow& w : titledWindowsOf(static_cast<std::uint32_t>(zelvaro_->pid()))) {
            if (w.title.rfind("Zelva Editor Section #", 0) == 0) sections.push_back(w);
        }
        std::sort(sections.begin(), sections.end(),
                  [](const auto& a, const auto& b) { return a.frame.x() < b.frame.x(); });
        return sections;
    }

    std::optional<TitledWindow> editorBar() {
        for (const TitledWindow& w : titledWindowsOf(static_cast<std::uint32_t>(zelvaro_->pid()))) {
            if (w.title.rfind("Zelva Seciton Editor Bar #", 0) == 0) return w;
        }
        return std::nullopt;
    }

    // Whether the editor shows one section window on each frame, left to right, each kept
    // above other applications' windows.
    bool editorPlacedOn(const std::vector<QRect>& frames) {
        const std::vector<TitledWindow> shown = editorSections();
        if (shown.size() != frames.size()) return false;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (!near(shown[i].frame, frames[i]) || !shown[i].above) return false;
        }
        return true;
    }

    std::string describeZelvaro() {
        std::string all;
        for (const TitledWindow& w : titledWindowsOf(static_cast<std::uint32_t>(zelvaro_->pid())))
            all += w.title + " at " + text(w.frame) + (w.above ? " above; " : "; ");
        return all;
    }

    QRect frameOf(const ShellWindow& window) { return shell_->frameOf(window.id); }

    // Starts a client and waits until the shell has placed and shown its window.
    std::optional<ShellWindow> startWindow(const std::vector<std::string>& argv, bool wayland) {
        clients_.push_back(session_->startClient(argv, wayland));
        pid_ = static_cast<std::uint32_t>(clients_.back()->pid());
        std::optional<ShellWindow> found;
        waitUntil(
            [&] {
                found = shell_->windowOf(pid_);
                return found && found->frame.width() > 0 && shell_->shown(found->id);
            },
            shellTimeout);
        return found;
    }

    // `gnome-extensions VERB zelvaro@zelvaro.dev`, as a user runs it, and the extension's
    // name on the bus awaited.
    bool switchExtension(const char* verb) {
        auto tool = session_->startClient({"gnome-extensions", verb, "zelvaro@zelvaro.dev"}, false);
        if (tool->wait(std::chrono::seconds(10)) != 0) return false;
        const bool wanted = std::string(verb) == "enable";
        return waitUntil(
            [&] {
                return bus_.interface()
                           ->isServiceRegistered(QStringLiteral("dev.zelvaro.Shell"))
                           .value() == wanted;
            },
            shellTimeout);
    }

    // `zelvaro --snap 2` to its end; its exit status.
    std::optional<int> snapTwo() {
        auto snap = session_->startProgram({ZELVARO_PROGRAM, "--snap", "2"});
        return snap->wait(std::chrono::seconds(20));
    }

    QPoint pointer() { return shell_->pointer(); }
    bool grabbing() { return shell_->grabbing(); }
    bool pointToTitleBar(RemoteDesktopInput& input, const ShellWindow& window) {
        return shell_->pointToTitleBar(input, window.id);
    }
    bool beginDrag(RemoteDesktopInput& input, const ShellWindow& window) {
        return shell_->beginDrag(input, window.id);
    }
    bool movePointerTo(RemoteDesktopInput& input, QPoint target) {
        return shell_->movePointerTo(input, target);
    }

    QImage screenshot() {
        return shell_->screenshot(session_->root() / ("shot" + std::to_string(++shots_) + ".png"));
    }

    // A point of each section in its top quarter, away from its number and from a window
    // dragged by its title bar at the section's middle.
    std::vector<QPoint> probes() const {
        std::vector<QPoint> points;
        for (const QRect& r : sections_)
            points.emplace_back(r.x() + r.width() / 4, r.y() + r.height() / 6);
        return points;
    }

    std::unique_ptr<GnomeShellSession> session_;
    QDBusConnection bus_{QString()};
    std::vector<QRect> sections_;
    std::unique_ptr<x11test::ChildProcess> zelvaro_;
    std::vector<std::unique_ptr<x11test::ChildProcess>> clients_;
    std::uint32_t pid_ = 0;
    std::unique_ptr<gnometest::ShellTestClient> shell_;
    int shots_ = 0;
};

int brightness(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); }

struct DragClient {
    const char* name;
    std::vector<std::string> argv;
    bool wayland;
    // A terminal takes whole character cells: its size rounds down by less than one cell.
    int sizeSlack;
};

// Whether `frame` lies on `section`: the origin within a pixel, the size within a pixel or,
// with `slack`, up to that much smaller.
bool landsOn(const QRect& frame, const QRect& section, int slack) {
    const auto fits = [slack](int got, int wanted) {
        return got <= wanted + 1 && got >= wanted - std::max(1, slack);
    };
    return std::abs(frame.x() - section.x()) <= 1 && std::abs(frame.y() - section.y()) <= 1 &&
           fits(frame.width(), section.width()) && fits(frame.height(), section.height());
}

class GnomeProgramDragTest : public GnomeProgramTest,
                             public ::testing::WithParamInterface<DragClient> {};

// Control pressed during a title-bar drag: the shell draws the sections with the hovered one
// brighter; the release snaps the window onto that section's frame and the sections go; a
// later drag away gives the window its size back.
TEST_P(GnomeProgramDragTest, ADragWithControlSnapsIntoTheSectionAndADragAwayRestoresTheSize) {
    const DragClient& client = GetParam();
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(client.argv, client.wayland);
    ASSERT_TRUE(window);
    const QSize original = window->frame.size();
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    const std::vector<QPoint> points = probes();
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());

    // Control alone, with no drag, shows nothing.
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(pointToTitleBar(input, *window));
    const QImage idle = screenshot();
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    for (const QPoint& p : {points[0], points[2]}) {
        EXPECT_EQ(idle.pixel(p), before.pixel(p)) << p.x();
    }

    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    const QRect middle = sections_[1];
    ASSERT_TRUE(movePointerTo(input, middle.center()));
    // Screenshots until one shows the sections drawn, the middle one brighter.
    QImage shown;
    const bool drawn = waitUntil(
        [&] {
            shown = screenshot();
            if (shown.isNull()) return false;
            const bool all = std::all_of(points.begin(), points.end(), [&](const QPoint& p) {
                return shown.pixel(p) != before.pixel(p);
            });
            return all && brightness(shown.pixel(points[1])) > brightness(shown.pixel(points[0]));
        },
        shellTimeout);
    ASSERT_TRUE(drawn);
    EXPECT_GT(brightness(shown.pixel(points[1])), brightness(shown.pixel(points[2])));
    EXPECT_EQ(shown.pixel(points[0]), shown.pixel(points[2]));

    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    // Wayland clients take their new size a little later.
    EXPECT_TRUE(waitUntil([&] { return landsOn(frameOf(*window), middle, client.sizeSlack); },
                          shellTimeout))
        << text(frameOf(*window)) << " against " << text(middle);
    QImage after;
    waitUntil(
        [&] {
            after = screenshot();
            return !after.isNull() && after.pixel(points[0]) == before.pixel(points[0]) &&
                   after.pixel(points[2]) == before.pixel(points[2]);
        },
        shellTimeout);
    for (const QPoint& p : {points[0], points[2]}) EXPECT_EQ(after.pixel(p), before.pixel(p));

    // Dragged away without Control: the size it had before the snap.
    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(movePointerTo(input, sections_[0].center()));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QSize now = frameOf(*window).size();
            return std::abs(now.width() - original.width()) <= 1 &&
                   std::abs(now.height() - original.height()) <= 1;
        },
        shellTimeout))
        << text(frameOf(*window));
    EXPECT_TRUE(zelvaro_->isRunning());
}

INSTANTIATE_TEST_SUITE_P(Clients, GnomeProgramDragTest,
                         ::testing::Values(DragClient{"Wayland", gtkWindow, true, 0},
                                           DragClient{"Xwayland", xclock, false, 0},
                                           DragClient{"XwaylandTerminal", xterm, false, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

// Control pressed once the shell's move grab has begun, with the pointer at rest before the
// window has followed it: the grab is the drag, and the sections show.
TEST_F(GnomeProgramTest, ControlPressedAsTheGrabBeginsShowsTheSections) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    const std::vector<QPoint> points = probes();
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(pointToTitleBar(input, *window));
    const QRect placed = frameOf(*window);
    ASSERT_TRUE(beginDrag(input, *window));
    if (frameOf(*window) != placed) {
        ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
        GTEST_SKIP() << "the window already followed the grab's first motion";
    }
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shown = screenshot();
            return !shown.isNull() &&
                   std::all_of(points.begin(), points.end(),
                               [&](const QPoint& p) { return shown.pixel(p) != before.pixel(p); });
        },
        shellTimeout));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
}

// Shift held as well during a Control-drag: the sections from the one under the pointer then
// to the one under it now are drawn brighter alike, and the window fills their box.
TEST_F(GnomeProgramTest, ShiftDuringAControlDragSpansTheSections) {
    constexpr std::uint32_t shiftKey = 0xffe1;  // XK_Shift_L
    // With the engine's log, which tells where a span began.
    zelvaro_ = session_->startProgram({ZELVARO_PROGRAM},
                                      {{"QT_LOGGING_RULES", "zelvaro.engine.debug=true"}});
    ASSERT_TRUE(zelvaro_->waitForLine(readyLine, 20000));
    const auto window = startWindow(xclock, false);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    // Low in each section: below a window dragged by its title bar at a section's middle,
    // and below the panel, which opens at the top left where no tray runs.
    std::vector<QPoint> points;
    for (const QRect& r : sections_) points.emplace_back(r.x() + r.width() / 4, r.bottom() - 100);
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());

    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(movePointerTo(input, sections_[0].center()));
    // Shift first: the shell reports both keys together, so the overlay that Control shows
    // has its span's first section set once it is drawn.
    ASSERT_TRUE(input.key(shiftKey, true));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    QImage single;
    ASSERT_TRUE(waitUntil(
        [&] {
            single = screenshot();
            return !single.isNull() && single.pixel(points[2]) != before.pixel(points[2]) &&
                   brightness(single.pixel(points[0])) > brightness(single.pixel(points[1]));
        },
        shellTimeout));
    ASSERT_TRUE(movePointerTo(input, sections_[1].center()));
    // The first two brighter alike, the third as before.
    QImage spanned;
    const bool drawn = waitUntil(
        [&] {
            spanned = screenshot();
            return !spanned.isNull() && spanned.pixel(points[1]) == single.pixel(points[0]) &&
                   spanned.pixel(points[0]) == single.pixel(points[0]);
        },
        shellTimeout);
    EXPECT_TRUE(drawn) << std::hex << spanned.pixel(points[0]) << " " << spanned.pixel(points[1])
                       << " " << single.pixel(points[0]);
    EXPECT_EQ(spanned.pixel(points[2]), single.pixel(points[2]));

    // The keys stay down until the window has landed: the shell reads them at the grab's
    // end, after the release, and a key let go at once may be up by then.
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    const QRect box = sections_[0].united(sections_[1]);
    EXPECT_TRUE(waitUntil([&] { return landsOn(frameOf(*window), box, 0); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(box);
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    ASSERT_TRUE(input.key(shiftKey, false));
}

// Two monitors of different sizes: a drag onto the other one shows the layout there, on
// that monitor's frame, and the window lands on its section.
class GnomeProgramTwoMonitorTest : public GnomeProgramTest {
  protected:
    std::vector<std::string> monitors() const override { return {"1440x900", "1920x1080"}; }

    // The monitor right of the primary, which the shell puts at the origin.
    QRect otherMonitor() {
        QRect other;
        const QDBusArgument list = askTest("Monitors").arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            int x = 0, y = 0, w = 0, h = 0;
            list.beginStructure();
            list >> x >> y >> w >> h;
            list.endStructure();
            if (x != 0) other = QRect(x, y, w, h);
        }
        list.endArray();
        return other;
    }
};

TEST_F(GnomeProgramTwoMonitorTest, ADragOntoTheOtherMonitorSnapsIntoTheLayoutLaidOnThatMonitor) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    // The other monitor has no top bar: its middle section spans its whole height.
    const QRect other = otherMonitor();
    ASSERT_FALSE(other.isEmpty());
    const QRect middle(other.x() + other.width() / 4, other.y(), other.width() / 2, other.height());
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(movePointerTo(input, middle.center()));
    // The shell draws the other monitor's sections, the hovered one brighter: its first
    // section differs from the desktop there before.
    const QPoint hovered(middle.x() + middle.width() / 4, middle.y() + middle.height() / 6);
    const QPoint beside(other.x() + other.width() / 8, hovered.y());
    QImage shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = screenshot();
            return !shown.isNull() &&
                   brightness(shown.pixel(hovered)) > brightness(shown.pixel(beside)) &&
                   shown.pixel(beside) != before.pixel(beside);
        },
        shellTimeout));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    EXPECT_TRUE(waitUntil([&] { return near(frameOf(*window), middle); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(middle);
}

// The editor opens on the monitor under the pointer: its sections on that monitor's work
// area and its bar in the middle of it.
TEST_F(GnomeProgramTwoMonitorTest, TheEditorOpensOnTheMonitorUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    const QRect other = otherMonitor();
    ASSERT_FALSE(other.isEmpty());
    ASSERT_TRUE(movePointerTo(input, other.center()));
    ASSERT_NO_FATAL_FAILURE(editLayout());
    const int quarter = other.width() / 4;
    const std::vector<QRect> there = {
        {other.x(), other.y(), quarter, other.height()},
        {other.x() + quarter, other.y(), 2 * quarter, other.height()},
        {other.x() + 3 * quarter, other.y(), quarter, other.height()},
    };
    EXPECT_TRUE(waitUntil([&] { return editorPlacedOn(there); }, shellTimeout))
        << describeZelvaro();
    std::optional<TitledWindow> bar;
    EXPECT_TRUE(waitUntil(
        [&] {
            bar = editorBar();
            // Centred across the monitor, and moved up or down off the middle section's number.
            return bar && std::abs(bar->frame.center().x() - other.center().x()) <= 1 &&
                   other.contains(bar->frame) && !bar->frame.contains(other.center());
        },
        shellTimeout))
        << describeZelvaro();
}

// A monitor of another scale: the shell's pixels are logical ones, Zelvaro's sections are
// laid out in them, and a drag with Control puts the window exactly on its section. Without
// the experimental feature Mutter offers whole scales only and its pixels are the device's;
// with scale-monitor-framebuffer they are logical and fractional scales are offered. Each
// monitor is 1440 x 900 logical pixels at its scale.
struct ScaleCase {
    const char* name;
    const char* monitor;
    double scale;
    bool logicalLayout;
    // The monitor in the shell's pixels.
    QRect shellFrame;
};

class GnomeProgramScaleTest : public GnomeProgramTest,
                              public ::testing::WithParamInterface<ScaleCase> {
  protected:
    std::vector<std::string> monitors() const override { return {GetParam().monitor}; }
    std::vector<std::tuple<std::string, std::string, std::string>> shellSettings() const override {
        if (!GetParam().logicalLayout) return {};
        return {{"org.gnome.mutter", "experimental-features", "['scale-monitor-framebuffer']"}};
    }
};

TEST_P(GnomeProgramScaleTest, ADragWithControlSnapsExactlyOnAScaledMonitor) {
    const ScaleCase& scale = GetParam();
    // In the device's pixels a title bar is as many times deeper as the scale, and a motion
    // as many times longer.
    if (!scale.logicalLayout) {
        shell_->setGripDepth(static_cast<int>(12 * scale.scale));
        shell_->setMotionScale(scale.scale);
    }
    ASSERT_EQ(gnometest::setMonitorScales(*session_, {scale.scale}), "");
    // Mutter 48 enables scale-monitor-framebuffer itself: its pixels are logical whatever
    // the setting.
    const QRect logical(0, 0, static_cast<int>(scale.shellFrame.width() / scale.scale),
                        static_cast<int>(scale.shellFrame.height() / scale.scale));
    std::vector<QRect> monitors;
    ASSERT_TRUE(waitUntil(
        [&] {
            monitors = shell_->monitors();
            return monitors == std::vector<QRect>{scale.shellFrame} ||
                   (!scale.logicalLayout && monitors == std::vector<QRect>{logical});
        },
        shellTimeout));
    if (monitors.front() != scale.shellFrame) {
        GTEST_SKIP() << "this shell lays monitors out in logical pixels only";
    }
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    const QRect& m = scale.shellFrame;
    // The sections lie in the work area, below the top bar: 32 logical pixels.
    const int topBar = scale.logicalLayout ? 32 : static_cast<int>(32 * scale.scale);
    const QRect middle(m.x() + m.width() / 4, m.y() + topBar, m.width() / 2, m.height() - topBar);
    const QRect left(m.x(), middle.y(), m.width() / 4, middle.height());
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(movePointerTo(input, middle.center()));
    // The screenshot holds the device's pixels: the sections drawn where their logical
    // frames lie, the hovered one brighter.
    const auto pixelAt = [&](const QImage& image, QPoint logical) {
        const double k = static_cast<double>(image.width()) / m.width();
        return image.pixel(static_cast<int>(logical.x() * k), static_cast<int>(logical.y() * k));
    };
    const QPoint inMiddle(middle.x() + middle.width() / 4, middle.y() + middle.height() / 6);
    const QPoint inLeft(left.x() + left.width() / 4, inMiddle.y());
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shown = screenshot();
            return !shown.isNull() && pixelAt(shown, inLeft) != pixelAt(before, inLeft) &&
                   brightness(pixelAt(shown, inMiddle)) > brightness(pixelAt(shown, inLeft));
        },
        shellTimeout));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    EXPECT_TRUE(waitUntil([&] { return near(frameOf(*window), middle); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(middle);
}

INSTANTIATE_TEST_SUITE_P(Scales, GnomeProgramScaleTest,
                         ::testing::Values(ScaleCase{"TwoInDevicePixels", "2880x1800", 2.0, false,
                                                     QRect(0, 0, 2880, 1800)},
                                           ScaleCase{"TwoInLogicalPixels", "2880x1800", 2.0, true,
                                                     QRect(0, 0, 1440, 900)},
                                           ScaleCase{"OneAndAQuarter", "1800x1125", 1.25, true,
                                                     QRect(0, 0, 1440, 900)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two monitors of scales 1 and 2 side by side, each 1440 x 900 logical pixels: dragged from
// one onto the other with Control, the window lands exactly on the other's section.
class GnomeProgramMixedScaleTest : public GnomeProgramTest {
  protected:
    std::vector<std::string> monitors() const override { return {"1440x900", "2880x1800"}; }
    std::vector<std::tuple<std::string, std::string, std::string>> shellSettings() const override {
        return {{"org.gnome.mutter", "experimental-features", "['scale-monitor-framebuffer']"}};
    }
};

TEST_F(GnomeProgramMixedScaleTest, ADragOntoTheMonitorOfTheOtherScaleSnapsExactlyThere) {
    ASSERT_EQ(gnometest::setMonitorScales(*session_, {1.0, 2.0}), "");
    const QRect other(1440, 0, 1440, 900);
    ASSERT_TRUE(waitUntil(
        [&] {
            return shell_->monitors() == std::vector<QRect>{QRect(0, 0, 1440, 900), other};
        },
        shellTimeout));
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    // The other monitor has no top bar: its work area is all of it.
    const QRect middle(other.x() + other.width() / 4, other.y(), other.width() / 2, other.height());
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(movePointerTo(input, middle.center()));
    // The shell draws the other monitor's sections, the hovered one brighter. A screenshot
    // holds the stage at the larger scale: pixels per logical pixel from its width.
    const QPoint hovered(middle.x() + middle.width() / 4, middle.y() + middle.height() / 6);
    const QPoint beside(other.x() + other.width() / 8, hovered.y());
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shown = screenshot();
            if (shown.isNull() || shown.size() != before.size()) return false;
            const double k = static_cast<double>(shown.width()) / (other.x() + other.width());
            const auto at = [&](const QImage& image, QPoint p) {
                return image.pixel(static_cast<int>(p.x() * k), static_cast<int>(p.y() * k));
            };
            return brightness(at(shown, hovered)) > brightness(at(shown, beside)) &&
                   at(shown, beside) != at(before, beside);
        },
        shellTimeout));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    EXPECT_TRUE(waitUntil([&] { return near(frameOf(*window), middle); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(middle);
}

// A shake, read from the moves the shell reports: shaken during a drag without Control, the
// window shows the sections, and the release snaps it into the hovered one.
class GnomeProgramShakeTest : public GnomeProgramTest {
  protected:
    void SetUp() override {
        GnomeProgramTest::SetUp();
        if (HasFatalFailure()) return;
        std::ofstream(session_->root() / "config" / ZELVARO_APP_ID / "Settings.json")
            << R"({"shakeToSnap": true})";
    }
};

TEST_F(GnomeProgramShakeTest, AShakenWindowShowsTheSectionsAndSnapsAtTheRelease) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    const std::vector<QPoint> points = probes();
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(beginDrag(input, *window));
    // One hard reversal at a mouse's rate: 40 ms to the right, 40 ms back.
    ASSERT_TRUE(input.moveAtMouseRate(5, 30, 0));
    ASSERT_TRUE(input.moveAtMouseRate(5, -30, 0));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shown = screenshot();
            return !shown.isNull() &&
                   std::all_of(points.begin(), points.end(),
                               [&](const QPoint& p) { return shown.pixel(p) != before.pixel(p); });
        },
        shellTimeout));
    const QRect middle = sections_[1];
    ASSERT_TRUE(movePointerTo(input, middle.center()));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    EXPECT_TRUE(waitUntil([&] { return landsOn(frameOf(*window), middle, 0); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(middle);
}

// With a space between sections the shell draws the sections apart, the desktop showing
// between them and below the top bar, and the dropped window fills the spaced section.
class GnomeProgramSpacingTest : public GnomeProgramTest {
  protected:
    void SetUp() override {
        GnomeProgramTest::SetUp();
        if (HasFatalFailure()) return;
        std::ofstream(session_->root() / "config" / ZELVARO_APP_ID / "Settings.json")
            << R"({"shakeToSnap": false, "sectionSpacing": 16})";
    }
};

TEST_F(GnomeProgramSpacingTest, TheSectionsAreDrawnApartAndTheWindowFillsTheSpacedOne) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    // 16 px along the work area's border (the top bar's edge among it), 8 on each side of an
    // edge two sections share.
    const QRect spacedMiddle(368, 48, 704, 836);
    const QPoint inLeft(sections_[0].x() + sections_[0].width() / 4,
                        sections_[0].y() + sections_[0].height() / 6);
    // Above the dragged window, which hangs below the pointer, and clear of it before.
    const QPoint betweenMiddleAndRight(1080, 100);
    const QPoint belowTheTopBar(inLeft.x(), 40);
    const QImage before = screenshot();
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(beginDrag(input, *window));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    ASSERT_TRUE(movePointerTo(input, spacedMiddle.center()));
    QImage shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = screenshot();
            return !shown.isNull() && shown.pixel(inLeft) != before.pixel(inLeft);
        },
        shellTimeout));
    EXPECT_EQ(shown.pixel(betweenMiddleAndRight), before.pixel(betweenMiddleAndRight));
    EXPECT_EQ(shown.pixel(belowTheTopBar), before.pixel(belowTheTopBar));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));
    EXPECT_TRUE(waitUntil([&] { return landsOn(frameOf(*window), spacedMiddle, 0); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(spacedMiddle);
}

// `zelvaro --snap 2` from a shortcut or a script: the focused window goes to section 2.
TEST_F(GnomeProgramTest, SnapFromTheCommandLineMovesTheFocusedWindow) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    // Zelvaro's panel, open at the start without a tray, keeps the focus from a new window:
    // the window is activated, as a user's switch to it does.
    ASSERT_TRUE(waitUntil(
        [&] {
            askTest("Activate", {QVariant::fromValue<qulonglong>(window->id)});
            const QDBusMessage focus = askTest("FocusedWindow");
            return !focus.arguments().isEmpty() &&
                   focus.arguments().first().toULongLong() == window->id;
        },
        shellTimeout))
        << askTest("FocusedWindow").arguments().value(0).toULongLong() << " not " << window->id;
    EXPECT_EQ(snapTwo(), 0);
    EXPECT_TRUE(waitUntil([&] { return near(frameOf(*window), sections_[1]); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(sections_[1]);
}

// An excluded application's window, named by the class the shell reports, is not snapped
// from the command line: the refusal is the exit status, and the window stays.
TEST_F(GnomeProgramTest, AnExcludedApplicationsWindowIsNotSnappedFromTheCommandLine) {
    std::ofstream(session_->root() / "config" / ZELVARO_APP_ID / "Settings.json")
        << R"({"shakeToSnap": false, "excludedApplications": ["XTerm"]})";
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(xterm, false);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil(
        [&] {
            askTest("Activate", {QVariant::fromValue<qulonglong>(window->id)});
            const QDBusMessage focus = askTest("FocusedWindow");
            return !focus.arguments().isEmpty() &&
                   focus.arguments().first().toULongLong() == window->id;
        },
        shellTimeout));
    const QRect before = frameOf(*window);
    EXPECT_EQ(snapTwo(), 1);
    EXPECT_EQ(frameOf(*window), before) << text(frameOf(*window));
}

// With the option on, a clock dropped into the middle section: the next clock opens there.
TEST_F(GnomeProgramTest, ANewWindowOpensWhereItsApplicationWasLastDropped) {
    std::ofstream(session_->root() / "config" / ZELVARO_APP_ID / "Settings.json")
        << R"({"shakeToSnap": false, "putNewWindowsWhereLastSnapped": true})";
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto first = startWindow(xclock, false);
    ASSERT_TRUE(first);
    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    ASSERT_TRUE(beginDrag(input, *first));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, true));
    const QRect middle = sections_[1];
    ASSERT_TRUE(movePointerTo(input, middle.center()));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    // The key stays down until the window has landed, as in the other drops here: this test
    // is about where the next window opens.
    ASSERT_TRUE(waitUntil([&] { return landsOn(frameOf(*first), middle, 0); }, shellTimeout))
        << text(frameOf(*first));
    ASSERT_TRUE(input.key(RemoteDesktopInput::controlKey, false));

    const auto second = startWindow(xclock, false);
    ASSERT_TRUE(second);
    EXPECT_TRUE(waitUntil([&] { return landsOn(frameOf(*second), middle, 0); }, shellTimeout))
        << text(frameOf(*second)) << " against " << text(middle);
}

// GNOME has no tray: Zelvaro's icon in the top bar opens the running program's panel, here
// after the user closed the one opened at the start.
TEST_F(GnomeProgramTest, AClickOnTheTopBarIconOpensThePanel) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto zelvaroPid = static_cast<std::uint32_t>(zelvaro_->pid());
    const auto panel = [&]() -> std::optional<TitledWindow> {
        for (const TitledWindow& w : titledWindowsOf(zelvaroPid)) {
            if (w.title == "Zelvaro") return w;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return panel().has_value(); }, shellTimeout));
    askTest("Close", {QVariant::fromValue<qulonglong>(panel()->id)});
    ASSERT_TRUE(waitUntil([&] { return !panel().has_value(); }, shellTimeout));

    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    // The remote-desktop session puts an indicator of its own into the top bar, which moves
    // the icon: the pointer follows the icon until the shell has picked it there.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QDBusMessage centre = askTest("IndicatorCentre");
            if (centre.arguments().size() != 2) return false;
            const QPoint icon(centre.arguments().at(0).toInt(), centre.arguments().at(1).toInt());
            // Negative while the top bar is still to be laid out.
            if (icon.x() < 0) return false;
            const QPoint p = pointer();
            if (p != icon) return !input.moveBy(icon.x() - p.x(), icon.y() - p.y());
            const QDBusMessage on = askTest("PointerOnIndicator");
            if (!on.arguments().isEmpty() && on.arguments().first().toBool()) return true;
            return !input.moveBy(1, 0) || !input.moveBy(-1, 0);
        },
        shellTimeout));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, true));
    ASSERT_TRUE(input.button(RemoteDesktopInput::leftButton, false));
    EXPECT_TRUE(waitUntil([&] { return panel().has_value(); }, shellTimeout));
    EXPECT_TRUE(zelvaro_->isRunning());
}

// The layout editor on Wayland: the shell puts each section's editor window exactly on its
// section and the bar above them; a section dragged by its body and another resized by an
// edge follow the pointer, and Return saves the fractions to UserLayouts.json.
TEST_F(GnomeProgramTest, TheEditorShowsTheSectionsWhereTheyAreAndSavesWhatTheUserDragged) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    ASSERT_NO_FATAL_FAILURE(editLayout());
    EXPECT_TRUE(waitUntil([&] { return editorPlacedOn(sections_); }, shellTimeout))
        << describeZelvaro();
    std::optional<TitledWindow> bar;
    waitUntil([&] { return (bar = editorBar()) && bar->above; }, shellTimeout);
    EXPECT_TRUE(bar && bar->above) << describeZelvaro();

    RemoteDesktopInput input(session_->connect(QStringLiteral("input")));
    ASSERT_EQ(input.failure().toStdString(), "");
    // The pointer at `at`, where the shell has picked the window `id` for its events.
    const auto pointAt = [&](std::uint64_t id, QPoint at) {
        return waitUntil(
            [&] {
                const QPoint p = pointer();
                if (p != at) return !movePointerTo(input, at);
                const QDBusMessage on = askTest("PointerWindow");
                if (!on.arguments().isEmpty() && on.arguments().first().toULongLong() == id) {
                    return true;
                }
                return !input.moveBy(1, 0) || !input.moveBy(-1, 0);
            },
            shellTimeout);
    };
    // Presses at `from`, moves by `by` in steps and releases.
    const auto drag = [&](std::uint64_t id, QPoint from, QPoint by) {
        if (!pointAt(id, from) || !input.button(RemoteDesktopInput::leftButton, true)) {
            return false;
        }
        const bool moved = movePointerTo(input, from + by);
        return input.button(RemoteDesktopInput::leftButton, false) && moved;
    };
    const std::vector<TitledWindow> shown = editorSections();
    ASSERT_EQ(shown.size(), 3u);
    // The third section moved 100 pixels left by its body, clear of every edge it would
    // snap to.
    const QRect third = sections_[2];
    ASSERT_TRUE(
        drag(shown[2].id, QPoint(third.x() + third.width() / 2, third.y() + 200), QPoint(-100, 0)));
    const QRect thirdMoved = third.translated(-100, 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            return editorPlacedOn({sections_[0], sections_[1], thirdMoved});
        },
        shellTimeout))
        << describeZelvaro();
    // The first one's right edge 40 pixels further right: it now overlaps the second.
    const QRect first = sections_[0];
    ASSERT_TRUE(drag(shown[0].id, QPoint(first.right() - 2, first.y() + 300), QPoint(40, 0)));
    const QRect firstWider = first.adjusted(0, 0, 40, 0);
    const auto byId = [&](std::uint64_t id) {
        for (const TitledWindow& w : editorSections()) {
            if (w.id == id) return w.frame;
        }
        return QRect();
    };
    EXPECT_TRUE(waitUntil(
        [&] { return near(byId(shown[0].id), firstWider) && near(byId(shown[2].id), thirdMoved); },
        shellTimeout))
        << describeZelvaro();

    // Return in the focused section saves.
    const std::filesystem::path layouts =
        session_->root() / "data" / ZELVARO_APP_ID / "UserLayouts.json";
    ASSERT_TRUE(input.key(returnKey, true));
    ASSERT_TRUE(input.key(returnKey, false));
    // Saving closes the editor.
    EXPECT_TRUE(waitUntil([&] { return editorSections().empty(); }, shellTimeout))
        << describeZelvaro();
    std::stringstream file;
    file << std::ifstream(layouts).rdbuf();
    const std::string saved = file.str();
    const QJsonArray stored = QJsonDocument::fromJson(QByteArray::fromStdString(saved))
                                  .object()
                                  .value(QStringLiteral("Default"))
                                  .toArray();
    ASSERT_EQ(stored.size(), 3);
    // Fractions of the monitor's work area (1440 x 868 below the top bar), y up from its
    // bottom; in the stored order.
    const auto fraction = [](double pixels, double of) { return pixels / of; };
    struct Expected {
        double x, y, width, height;
    };
    const Expected expected[] = {
        {0, 0, fraction(firstWider.width(), 1440), 1},
        {0.25, 0, 0.5, 1},
        {fraction(thirdMoved.x(), 1440), 0, 0.25, 1},
    };
    for (qsizetype i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject s = stored.at(i).toObject();
        const Expected& e = expected[i];
        // Within a pixel of the monitor.
        EXPECT_NEAR(s.value(QStringLiteral("xPercentage")).toDouble(), e.x, 1.0 / 1440);
        EXPECT_NEAR(s.value(QStringLiteral("yPercentage")).toDouble(), e.y, 1.0 / 868);
        EXPECT_NEAR(s.value(QStringLiteral("widthPercentage")).toDouble(), e.width, 1.0 / 1440);
        EXPECT_NEAR(s.value(QStringLiteral("heightPercentage")).toDouble(), e.height, 1.0 / 868);
    }
}

// The extension switched off and on while Zelvaro runs: nothing breaks, and Zelvaro works
// again once it is back, without a restart.
TEST_F(GnomeProgramTest, WorksAgainOnceTheExtensionIsEnabledAgain) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    ASSERT_TRUE(switchExtension("disable"));
    // Without the shell's extension there is no active window to snap.
    EXPECT_NE(snapTwo(), 0);
    EXPECT_TRUE(zelvaro_->isRunning());
    ASSERT_TRUE(switchExtension("enable"));
    EXPECT_EQ(snapTwo(), 0);
    EXPECT_TRUE(waitUntil([&] { return near(frameOf(*window), sections_[1]); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(sections_[1]);
}

// Started while the extension is off: the alert says how to enable it; continuing, Zelvaro
// observes windows and starts snapping as soon as the extension answers.
TEST_F(GnomeProgramTest, StartedWithoutTheExtensionItAlertsAndPicksItUpLater) {
    ASSERT_TRUE(switchExtension("disable"));
    zelvaro_ = session_->startProgram({ZELVARO_PROGRAM});
    // The alert is Zelvaro's newest window.
    const auto zelvaroPid = static_cast<std::uint32_t>(zelvaro_->pid());
    std::uint64_t newest = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            std::size_t windows = 0;
            const QDBusArgument list =
                askTest("Windows").arguments().value(0).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                qulonglong id = 0;
                uint pid = 0;
                int x = 0, y = 0, w = 0, h = 0;
                list.beginStructure();
                list >> id >> pid >> x >> y >> w >> h;
                list.endStructure();
                if (pid == zelvaroPid) {
                    ++windows;
                    newest = std::max<std::uint64_t>(newest, id);
                }
            }
            list.endArray();
            // The panel, open without a tray, and the alert.
            return windows >= 2;
        },
        shellTimeout));
    // Nothing is observed while the alert waits for its answer.
    EXPECT_FALSE(zelvaro_->waitForLine(readyLine, 0));
    // Closed by its title bar's button, as the alert's last button: "Continue".
    askTest("Close", {QVariant::fromValue<qulonglong>(newest)});
    ASSERT_TRUE(zelvaro_->waitForLine(readyLine, 20000));
    EXPECT_FALSE(zelvaro_->waitForLine("Accessibility permissions granted.", 0));

    ASSERT_TRUE(switchExtension("enable"));
    const auto window = startWindow(gtkWindow, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(snapTwo(), 0);
    EXPECT_TRUE(waitUntil([&] { return near(frameOf(*window), sections_[1]); }, shellTimeout))
        << text(frameOf(*window)) << " against " << text(sections_[1]);
}

}  // namespace
}  // namespace zelvaro
