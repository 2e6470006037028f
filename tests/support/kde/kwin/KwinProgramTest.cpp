// The installed program itself in a headless KWin, started as in a Plasma session: a user's
// drag with Control snaps Wayland and Xwayland windows into a section, a drag away restores
// their size, the command line reaches it, and it survives its script being unloaded. The
// test sees KWin through a script of its own, never through Zelvaro's.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "FakeInput.h"
#include "KwinObserver.h"
#include "KwinSession.h"

namespace zelvaro {
namespace {

using test::FakeInput;
using test::KwinObserver;
using test::KwinSession;

constexpr const char* readyLine = "All apps are being observed for window movement.";
constexpr const char* appId = "dev.zelvaro.Zelvaro";
// Three columns, the middle one twice as wide, over the lower nine tenths of the screen:
// Zelvaro's sections count up from the bottom, KWin's frames down from the top.
const char* const layoutsFile =
    R"({"Default":[)"
    R"({"widthPercentage":0.25,"heightPercentage":0.9,"xPercentage":0,"yPercentage":0},)"
    R"({"widthPercentage":0.5,"heightPercentage":0.9,"xPercentage":0.25,"yPercentage":0},)"
    R"({"widthPercentage":0.25,"heightPercentage":0.9,"xPercentage":0.75,"yPercentage":0}]})";
// In KWin's coordinates on its 1440 x 900 output, which has no panel.
const QRect sections[] = {{0, 90, 360, 810}, {360, 90, 720, 810}, {1080, 90, 360, 810}};

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

bool near(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

// A process of the test with its output kept, to wait for its lines.
class Program {
  public:
    Program(const QString& file, const QStringList& arguments, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyRead,
                         [this] { output_ += QString::fromLocal8Bit(process_.readAll()); });
        process_.start(file, arguments);
        process_.waitForStarted();
    }
    ~Program() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool waitForLine(const QString& line, int timeoutMs = 20000) {
        return KwinSession::waitFor([&] { return hasLine(line); }, timeoutMs);
    }
    bool hasLine(const QString& line) const {
        return output_.split(QLatin1Char('\n')).contains(line);
    }
    // Its exit status once it ended within the time, else nothing.
    std::optional<int> wait(int timeoutMs = 20000) {
        if (!KwinSession::waitFor([&] { return process_.state() == QProcess::NotRunning; },
                                  timeoutMs))
            return std::nullopt;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    const QString& output() const { return output_; }

  private:
    QProcess process_;
    QString output_;
};

// The installed Zelvaro, which inside-root.sh names.
QString program() { return qEnvironmentVariable("ZELVARO_KDE_PROGRAM"); }

class KwinProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(program().isEmpty()) << "ZELVARO_KDE_PROGRAM names no program";
        std::string error;
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(kwin_.start(error)) << error;
        ASSERT_TRUE(observer_.start(QStringLiteral(ZELVARO_KWIN_OBSERVER), error)) << error;
        ASSERT_TRUE(KwinSession::waitFor([&] { return observer_.updates() > 0; }));
        ASSERT_TRUE(input_.connect(KwinSession::socketName, error)) << error;
        // The pointer where a user's is, inside the screen: KWin starts it in its corner, on
        // the top edge, which belongs to no screen of Zelvaro's.
        input_.moveTo(KwinSession::width / 2.0, KwinSession::height / 2.0);
        const QString data = home_.filePath(QStringLiteral("data/") + QLatin1String(appId));
        const QString config = home_.filePath(QStringLiteral("config/") + QLatin1String(appId));
        ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(config));
        write(data + QStringLiteral("/UserLayouts.json"), layoutsFile);
        // The injected drags step as fast as KWin takes them, which can read as a shake, and a
        // shake toggles the overlay: these tests are not about shakes.
        write(config + QStringLiteral("/Settings.json"), R"({"shakeToSnap": false})");
    }

    void TearDown() override {
        if (HasFailure()) {
            if (zelvaro_) std::cerr << "Zelvaro said:\n" << zelvaro_->output().toStdString();
            std::cerr << "KWin said:\n" << kwin_.log().toStdString();
        }
        zelvaro_.reset();
        kwin_.stop();
    }

    static void write(const QString& path, const char* contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // As a Plasma session starts a program: its Wayland display, KDE as the desktop, no Qt
    // platform named.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(KwinSession::socketName));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }

    void startZelvaro() {
        zelvaro_ = std::make_unique<Program>(program(), QStringList(), environment());
        ASSERT_TRUE(zelvaro_->waitForLine(QStringLiteral("Accessibility permissions granted.")));
        ASSERT_TRUE(zelvaro_->waitForLine(QLatin1String(readyLine)));
        // Its installed desktop file names it: KWin grants it the key state.
        EXPECT_FALSE(zelvaro_->output().contains(QStringLiteral("Control is not read")));
    }

    // `zelvaro ARGUMENTS` run to its end; its exit status (its output in `commandOutput_`).
    std::optional<int> command(const QStringList& arguments) {
        Program run(program(), arguments, environment());
        const std::optional<int> status = run.wait();
        commandOutput_ = run.output().toStdString();
        return status;
    }

    // A click on its title bar, as a user's, makes it the active window.
    void activate(const KwinObserver::Window& window) {
        const QRect f = frameOf(window);
        input_.moveTo(f.x() + f.width() / 2.0, f.y() + 12);
        input_.button(FakeInput::leftButton, true);
        input_.button(FakeInput::leftButton, false);
        ASSERT_TRUE(KwinSession::waitFor([&] { return observer_.activeWindow() == window.id; }));
    }

    // Starts a client and waits until KWin shows its window.
    std::optional<KwinObserver::Window> open(const QString& program, const QStringList& arguments) {
        const QProcess& client = kwin_.startClient(program, arguments);
        pid_ = client.processId();
        std::optional<KwinObserver::Window> window;
        KwinSession::waitFor(
            [&] {
                window = observer_.windowOf(pid_);
                return window && window->frame.width() > 50;
            },
            20000);
        return window;
    }

    QRect frameOf(const KwinObserver::Window& window) const {
        const auto now = observer_.windowOf(pid_);
        return now && now->id == window.id ? now->frame : QRect();
    }

    bool moving(const KwinObserver::Window& window) const {
        const auto now = observer_.windowOf(pid_);
        return now && now->id == window.id && now->moving;
    }

    // Presses on the title bar and moves on, as a hand does, until KWin moves the window. A
    // Wayland client asks for the move only once it has read the press and a few motions.
    bool beginDrag(const KwinObserver::Window& window) {
        const QRect f = frameOf(window);
        grab_ = QPointF(f.x() + f.width() / 2.0, f.y() + 12);
        input_.moveTo(grab_.x(), grab_.y());
        input_.button(FakeInput::leftButton, true);
        int step = 0;
        return KwinSession::waitFor([&] {
            if (step < 10) {
                ++step;
                grab_ += QPointF(8, 4);
                input_.moveTo(grab_.x(), grab_.y());
            }
            return moving(window);
        });
    }

    // Moves the pointer to `target` in steps, the window following.
    void dragTo(QPointF target, int steps = 12) {
        const QPointF from = grab_;
        for (int i = 1; i <= steps; ++i) {
            grab_ = from + (target - from) * i / steps;
            input_.moveTo(grab_.x(), grab_.y());
        }
    }

    // Releases the button, once Zelvaro has followed the drag, and waits until KWin ended the
    // move.
    bool drop(const KwinObserver::Window& window) {
        if (!syncZelvaro()) return false;
        input_.button(FakeInput::leftButton, false);
        return KwinSession::waitFor([&] { return !moving(window); });
    }

    // Two round trips through Zelvaro's event loop: what KWin and its script told it before is
    // handled, and the windows it showed for that are drawn. A hand is that slow.
    bool syncZelvaro() {
        for (int i = 0; i < 2; ++i) {
            const QDBusMessage list = QDBusMessage::createMethodCall(
                QLatin1String(appId), QStringLiteral("/dev/zelvaro/Zelvaro"),
                QStringLiteral("dev.zelvaro.Zelvaro1"), QStringLiteral("ListLayouts"));
            if (QDBusConnection::sessionBus().call(list).type() != QDBusMessage::ReplyMessage)
                return false;
        }
        return true;
    }

    // The layout Zelvaro has for the current desktop, as `zelvaro --list-layouts` marks it.
    QString selectedLayout() {
        const QDBusMessage reply =
            QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                QLatin1String(appId), QStringLiteral("/dev/zelvaro/Zelvaro"),
                QStringLiteral("dev.zelvaro.Zelvaro1"), QStringLiteral("ListLayouts")));
        return reply.arguments().value(1).toString();
    }

    // KWin's own call for a virtual desktop, as its pager makes.
    static QDBusMessage desktops(const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/VirtualDesktopManager"),
            method == QLatin1String("Set") ? QStringLiteral("org.freedesktop.DBus.Properties")
                                           : QStringLiteral("org.kde.KWin.VirtualDesktopManager"),
            method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call);
    }

    // Switches to the desktop at `number` (from 1), as the pager does, and waits until Zelvaro
    // has heard of it: until `reports`, a dbus-monitor of the script's reports, has seen the
    // report go to Zelvaro, which reads it before any later call of the test's.
    bool switchDesktop(const QString& id, int number, const Program& reports) {
        const QString report = QStringLiteral(R"("type":"desktop","number":%1)").arg(number);
        const qsizetype before = reports.output().count(report);
        const QDBusMessage set =
            desktops(QStringLiteral("Set"),
                     {QStringLiteral("org.kde.KWin.VirtualDesktopManager"),
                      QStringLiteral("current"), QVariant::fromValue(QDBusVariant(id))});
        if (set.type() != QDBusMessage::ReplyMessage) return false;
        return KwinSession::waitFor([&] { return reports.output().count(report) > before; });
    }

    // Zelvaro synced, then a fresh state from the observer.
    bool settle() {
        if (!syncZelvaro()) return false;
        const int before = observer_.updates();
        input_.moveTo(grab_.x() + 1, grab_.y());
        return KwinSession::waitFor([&] { return observer_.updates() > before; });
    }

    QTemporaryDir home_;
    KwinSession kwin_;
    KwinObserver observer_{QDBusConnection::sessionBus()};
    FakeInput input_;
    std::unique_ptr<Program> zelvaro_;
    std::string commandOutput_;
    qint64 pid_ = 0;
    QPointF grab_;
};

struct DragClient {
    const char* name;
    const char* program;
    QStringList arguments;
};

class KwinProgramDragTest : public KwinProgramTest,
                            public ::testing::WithParamInterface<DragClient> {};

// Control pressed during a title-bar drag, or held before the press: the sections show, and
// the release puts the window on the section under the pointer; a drag away without Control
// gives it its size back. Control alone, without a drag, shows nothing.
TEST_P(KwinProgramDragTest, ADragWithControlSnapsIntoTheSectionAndADragAwayRestoresTheSize) {
    const DragClient& client = GetParam();
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = open(QLatin1String(client.program), client.arguments);
    ASSERT_TRUE(window) << client.program << " showed no window";
    const QSize original = window->frame.size();
    const qint64 zelvaro = zelvaro_->pid();
    const std::size_t zelvaroWindows = observer_.windowCount(zelvaro);
    const std::size_t zelvaroMoveableWindows = observer_.moveableWindowCount(zelvaro);

    input_.key(FakeInput::leftControl, true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(observer_.windowCount(zelvaro), zelvaroWindows) << "Control alone showed windows";
    input_.key(FakeInput::leftControl, false);

    // Control pressed once the drag is under way.
    ASSERT_TRUE(beginDrag(*window)) << "KWin did not move " << client.program;
    input_.key(FakeInput::leftControl, true);
    // The next step shows the sections.
    dragTo(grab_ + QPointF(10, 5), 1);
    ASSERT_TRUE(KwinSession::waitFor([&] {
        return observer_.windowCount(zelvaro) > zelvaroWindows;
    })) << "no sections shown";
    if (observer_.moveableWindowCount(zelvaro) > zelvaroMoveableWindows) {
        // The sections are ordinary windows, which KWin places itself, not where the layout
        // puts them: the section a drop picks has the wrong frame. Only layer-shell surfaces
        // are placed as asked.
        input_.button(FakeInput::leftButton, false);
        input_.key(FakeInput::leftControl, false);
        GTEST_SKIP() << "Zelvaro shows its sections as ordinary windows: this build has no "
                        "layer-shell windowing";
    }
    dragTo(sections[1].center());
    ASSERT_TRUE(drop(*window));
    // Let go right after the button, as a quick hand does: Zelvaro hears of the key at once,
    // of the button only through its script, later.
    input_.key(FakeInput::leftControl, false);
    // The client takes its new size a little after the move.
    EXPECT_TRUE(KwinSession::waitFor([&] { return near(frameOf(*window), sections[1]); }))
        << text(frameOf(*window)) << " against " << text(sections[1]);

    // Dragged away without Control: the size it had before the snap.
    ASSERT_TRUE(beginDrag(*window));
    dragTo(QPointF(sections[0].center()) + QPointF(0, -200));
    ASSERT_TRUE(drop(*window));
    EXPECT_TRUE(KwinSession::waitFor([&] {
        const QSize now = frameOf(*window).size();
        return std::abs(now.width() - original.width()) <= 1 &&
               std::abs(now.height() - original.height()) <= 1;
    })) << text(frameOf(*window));

    // Control held before the press.
    input_.key(FakeInput::leftControl, true);
    ASSERT_TRUE(beginDrag(*window));
    ASSERT_TRUE(KwinSession::waitFor([&] {
        return observer_.windowCount(zelvaro) > zelvaroWindows;
    })) << "no sections shown";
    dragTo(sections[2].center());
    ASSERT_TRUE(drop(*window));
    input_.key(FakeInput::leftControl, false);
    EXPECT_TRUE(KwinSession::waitFor([&] { return near(frameOf(*window), sections[2]); }))
        << text(frameOf(*window)) << " against " << text(sections[2]);
    EXPECT_TRUE(zelvaro_->running());
}

INSTANTIATE_TEST_SUITE_P(Clients, KwinProgramDragTest,
                         ::testing::Values(DragClient{"Wayland", "gtk4-demo", {}},
                                           DragClient{"Xwayland",
                                                      "xterm",
                                                      {QStringLiteral("-geometry"),
                                                       QStringLiteral("80x24+200+200")}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each virtual desktop keeps the layout chosen on it: switching desktops switches layouts.
TEST_F(KwinProgramTest, EachVirtualDesktopKeepsTheLayoutChosenOnIt) {
    write(
        home_.filePath(QStringLiteral("data/") + QLatin1String(appId) +
                       QStringLiteral("/UserLayouts.json")),
        R"({"Default":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,"yPercentage":0}],)"
        R"("Halves":[{"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0,"yPercentage":0},)"
        R"({"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0.5,"yPercentage":0}]})");
    write(home_.filePath(QStringLiteral("config/") + QLatin1String(appId) +
                         QStringLiteral("/Settings.json")),
          R"({"shakeToSnap": false, "selectPerDesktopLayout": true})");
    // KWin keeps its desktops in its settings, from one test to the next.
    const QStringList before = observer_.desktops();
    ASSERT_FALSE(before.isEmpty());
    // The new desktop is second, the one shown first.
    ASSERT_EQ(desktops(QStringLiteral("createDesktop"), {1u, QStringLiteral("Second")}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(
        KwinSession::waitFor([&] { return observer_.desktops().size() == before.size() + 1; }));
    const QString first = observer_.currentDesktop();
    QString second;
    for (const QString& id : observer_.desktops())
        if (!before.contains(id)) second = id;
    // What Zelvaro's script tells Zelvaro, copied by the bus.
    const Program reports(QStringLiteral("dbus-monitor"),
                          {QStringLiteral("type='method_call',interface='dev.zelvaro.KWinScript1',"
                                          "member='report'")},
                          QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(KwinSession::waitFor([&] { return !reports.output().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const QString startReport = QStringLiteral(R"("type":"desktop","number":1)");
    ASSERT_TRUE(KwinSession::waitFor([&] { return reports.output().contains(startReport); }));

    EXPECT_EQ(command({QStringLiteral("--layout"), QStringLiteral("Halves")}), 0) << commandOutput_;
    EXPECT_EQ(selectedLayout(), QStringLiteral("Halves"));
    ASSERT_TRUE(switchDesktop(second, 2, reports));
    EXPECT_EQ(command({QStringLiteral("--layout"), QStringLiteral("Default")}), 0)
        << commandOutput_;
    ASSERT_TRUE(switchDesktop(first, 1, reports));
    EXPECT_EQ(selectedLayout(), QStringLiteral("Halves"));
    ASSERT_TRUE(switchDesktop(second, 2, reports));
    EXPECT_EQ(selectedLayout(), QStringLiteral("Default"));
}

// With a space between sections a snap leaves it around the window: 10 px along the screen's
// bottom, 5 px at the section's edges inside the screen.
TEST_F(KwinProgramTest, ASnapLeavesTheSpaceBetweenSections) {
    write(home_.filePath(QStringLiteral("config/") + QLatin1String(appId) +
                         QStringLiteral("/Settings.json")),
          R"({"shakeToSnap": false, "sectionSpacing": 10})");
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = open(QStringLiteral("gtk4-demo"), {});
    ASSERT_TRUE(window);
    activate(*window);
    const QRect spacedMiddle(365, 95, 710, 795);
    EXPECT_EQ(command({QStringLiteral("--snap"), QStringLiteral("2")}), 0) << commandOutput_;
    EXPECT_TRUE(KwinSession::waitFor([&] { return near(frameOf(*window), spacedMiddle); }))
        << text(frameOf(*window)) << " against " << text(spacedMiddle);
}

// `zelvaro --snap 2` from a shortcut or a script: the active window goes to section 2. Before
// and after the script is unloaded behind Zelvaro's back (KWin's settings applied, say):
// Zelvaro notices, loads it again, and snapping works on.
TEST_F(KwinProgramTest, SnapFromTheCommandLineMovesTheActiveWindowAlsoAfterTheScriptCameBack) {
    ASSERT_NO_FATAL_FAILURE(startZelvaro());
    const auto window = open(QStringLiteral("gtk4-demo"), {});
    ASSERT_TRUE(window);
    activate(*window);
    EXPECT_EQ(command({QStringLiteral("--snap"), QStringLiteral("2")}), 0) << commandOutput_;
    EXPECT_TRUE(KwinSession::waitFor([&] { return near(frameOf(*window), sections[1]); }))
        << text(frameOf(*window)) << " against " << text(sections[1]);

    QDBusMessage unload = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"));
    unload.setArguments({QStringLiteral("zelvaro-session")});
    const QDBusMessage unloaded = QDBusConnection::sessionBus().call(unload);
    ASSERT_EQ(unloaded.arguments().value(0), QVariant(true)) << "no script named zelvaro ran";
    // Zelvaro hears of it when the script leaves its open call unanswered: within its
    // keep-alive interval (20 s) and the grace after it.
    ASSERT_TRUE(zelvaro_->waitForLine(
        QStringLiteral("The KWin script stopped answering: loading it again"), 40000));
    EXPECT_EQ(command({QStringLiteral("--snap"), QStringLiteral("3")}), 0) << commandOutput_;
    EXPECT_TRUE(KwinSession::waitFor([&] { return near(frameOf(*window), sections[2]); }))
        << text(frameOf(*window)) << " against " << text(sections[2]);
    EXPECT_TRUE(zelvaro_->running());
}

}  // namespace
}  // namespace zelvaro
