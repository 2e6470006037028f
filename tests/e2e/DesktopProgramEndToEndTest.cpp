// build/zelvaro as a desktop program on a private desktop (Xvfb, Openbox, no tray) with a
// session bus of the test's own: one instance, the command line's operations, the session
// bus interface, the active window's snap, and the control panel as a window.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>
#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

// A file that is missing or cannot be opened reads as an empty string, not as an error. That lets
// a wait poll a log before it exists, but it also means that an empty result does not prove the
// file was there.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The build folder is fixed when the tests are compiled, so the tests run the program from that
// build and not one found through PATH.
std::filesystem::path programPath() {
    return std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro";
}

// Two layouts: "Halves" (section 1 the left half, section 2 the right half) and "Whole".
const char* const layoutsFile =
    R"({"Halves":[{"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0,"yPercentage":0},)"
    R"({"widthPercentage":0.5,"heightPercentage":1,"xPercentage":0.5,"yPercentage":0}],)"
    R"("Whole":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,"yPercentage":0}]})";
// Outer frames on the 1440 x 900 screen.
const Rect leftHalf{0, 0, 720, 900};
// Worked out from layoutsFile: x is 0.5 * 1440 = 720 and the width is again 0.5 * 1440 = 720, over
// the full height of 900. This holds with no space between sections; the test that sets a spacing
// has frames of its own.
const Rect rightHalf{720, 0, 720, 900};

// What one run of a program gave.
struct Ran {
    // Stays at -1 when the wait gives no exit code. The tests expect 0, 1 or 2, so a comparison
    // with one of these fails for a program that did not end in time.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each test gets a fresh display, bus and set of folders from SetUp, then starts Zelvaro itself,
// because several tests first need other files or another environment. Commands go through run(),
// which waits for their end, while the long-lived instance is held in instance_. Effects on
// windows come later than the command that caused them, so the helpers poll for them.
class DesktopProgramEndToEnd : public ::testing::Test {
  protected:
    // The order matters: the runtime folder must exist before the daemon makes its socket there,
    // and the bus address must be in environment_ before a test starts a program. A failed ASSERT
    // here makes GoogleTest skip the test's body.
    void SetUp() override {
        desktop_ = std::make_unique<TestDesktop>();
        environment_ = desktop_->environment();
        // A session that says nothing of Wayland, whatever the one running the tests is.
        environment_["XDG_SESSION_TYPE"] = std::nullopt;
        // at() throws for a variable that the map does not list, so a desktop that gives no
        // XDG_RUNTIME_DIR ends the test here instead of lending it the folder of the real session.
        const std::filesystem::path runtime = *environment_.at("XDG_RUNTIME_DIR");
        // The XDG rules want the runtime folder open to its owner alone. A new folder's mode
        // depends on the umask, so it is set outright to 0700 after this.
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        const std::string address = "unix:path=" + (runtime / "bus").string();
        ChildProcess::Options options;
        options.logFile = desktop_->logDirectory() / "dbus-daemon.log";
        // The daemon passes its own environment on to the services it starts. A Zelvaro started by
        // the bus therefore gets this display and these XDG folders too.
        options.environment = environment_;
        // With --nofork the daemon stays the child process itself, so ending bus_ ends the bus. A
        // daemon that forked away would outlive its ChildProcess.
        bus_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--address=" + address},
            options);
        // The socket file is the sign that the daemon can be reached. Without this wait, a program
        // started at once could find no bus and take the path meant for a session without one.
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(runtime / "bus"); }))
            << readFile(desktop_->logDirectory() / "dbus-daemon.log");
        environment_["DBUS_SESSION_BUS_ADDRESS"] = address;
        const std::filesystem::path data =
            std::filesystem::path(*environment_.at("XDG_DATA_HOME")) / ZELVARO_APP_ID;
        std::filesystem::create_directories(data);
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is whole before any test can start Zelvaro.
        std::ofstream(data / "UserLayouts.json") << layoutsFile;
    }

    // Runs a program to its end, its standard output and error kept apart.
    Ran run(const std::vector<std::string>& argv, const Environment& extra = {}) {
        // The counter gives each run its own pair of files, run-1.out and run-1.err, then
        // run-2.out and so on, so a later command does not overwrite what an earlier one printed.
        const std::string name = "run-" + std::to_string(++runs_);
        const std::filesystem::path out = desktop_->logDirectory() / (name + ".out");
        const std::filesystem::path err = desktop_->logDirectory() / (name + ".err");
        // The shell takes the two paths off the front, and "$@" is then the program with its
        // arguments, each kept whole even with blanks in it. exec puts the program in the shell's
        // place, so the exit code and the process waited for are the program's own.
        const std::string script = R"(out=$1; err=$2; shift 2; exec "$@" >"$out" 2>"$err")";
        // After "sh -c script" the next word becomes $0, hence the extra "sh". The output path is
        // then $1, the error path $2, and the command to run starts at $3.
        std::vector<std::string> shell = {"/bin/sh", "-c",         script,
                                          "sh",      out.string(), err.string()};
        shell.insert(shell.end(), argv.begin(), argv.end());
        ChildProcess::Options options;
        options.environment = environment_;
        // An entry in extra wins over the fixture's entry of the same name, for this run alone. An
        // entry without a value unsets the variable, which is how a run goes without DISPLAY.
        for (const auto& [key, value] : extra) options.environment[key] = value;
        ChildProcess process(shell, options);
        Ran ran;
        // The files are read only after this wait, when the program has written all it will. The
        // limit of 30 seconds keeps a program that hangs from holding up the whole test run.
        ran.exitCode = process.wait(std::chrono::milliseconds(30000)).value_or(-1);
        ran.out = readFile(out);
        ran.err = readFile(err);
        return ran;
    }

    // Runs a further copy of the program to its end, beside the one in instance_ if there is one.
    // With no arguments the copy must find a running instance or be refused: if it became the
    // instance itself, this call would block until run() gives up.
    Ran zelvaro(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{programPath().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv);
    }

    // The arguments are in GVariant's text form, though gdbus takes a bare word such as Whole for
    // a string as well. The reply is printed to out as a tuple; a D-Bus error puts its name and
    // message in err and makes the exit code non-zero.
    Ran gdbusCall(const std::string& method, const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv{"gdbus",
                                      "call",
                                      "--session",
                                      "--dest",
                                      "dev.zelvaro.Zelvaro",
                                      "--object-path",
                                      "/dev/zelvaro/Zelvaro",
                                      "--method",
                                      "dev.zelvaro.Zelvaro1." + method};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run(argv);
    }

    // The running Zelvaro; its output goes to zelvaro.log.
    void startZelvaro() {
        ChildProcess::Options options;
        options.environment = environment_;
        options.logFile = desktop_->logDirectory() / "zelvaro.log";
        instance_ = std::make_unique<ChildProcess>(std::vector<std::string>{programPath().string()},
                                                   options);
        // The process exists long before it can answer, so the start counts as done once readyLine
        // is in the log. A command sent earlier could be told that no Zelvaro is running.
        ASSERT_TRUE(waitUntil([&] { return log().find(readyLine) != std::string::npos; },
                              std::chrono::milliseconds(20000)))
            << log();
    }

    // Reads the file anew at each call, so a wait that calls it sees the log grow. In a failure
    // message it is read only once the check has failed, and so shows the latest output.
    std::string log() const { return readFile(desktop_->logDirectory() / "zelvaro.log"); }

    // Managed windows titled "Zelvaro" that are mapped: the panel window.
    std::vector<xcb_window_t> panelWindows() const {
        std::vector<xcb_window_t> found;
        xcb_connection_t* c = desktop_->connection();
        for (xcb_window_t client : desktop_->clientList()) {
            // A window can go away between the reading of the list and this request. The reply is
            // then null and the window is passed over, as is one that is on the list but not
            // viewable.
            XcbReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            // The 0 leaves the property in place, and 64 counts units of four bytes, so up to 256
            // bytes of the title are read.
            XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
                c, xcb_get_property(c, 0, client, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr));
            if (!name) continue;
            // The property's bytes have no closing NUL, so the string is built with their length.
            // The title must match as a whole: "Zelvaro" followed by anything else is not the
            // panel.
            const std::string text(static_cast<const char*>(xcb_get_property_value(name.get())),
                                   xcb_get_property_value_length(name.get()));
            if (text == "Zelvaro") found.push_back(client);
        }
        return found;
    }

    bool panelShown() const { return !panelWindows().empty(); }

    // Closes the panel window as its close button would.
    void closePanel() {
        // This is a request to the window manager, with the time first and then 2, the EWMH mark
        // for a pager. The window goes some time later, so callers wait for panelShown() to turn
        // false before they rely on it.
        for (xcb_window_t window : panelWindows()) {
            desktop_->control().sendRootMessage(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2});
        }
        desktop_->sync();
    }

    // An absent property and the window id None both give nullopt. A value that is given need not
    // be a client, since the window manager may name a window of its own.
    std::optional<xcb_window_t> activeWindow() const {
        const auto active =
            desktop_->property32(desktop_->root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        if (active.empty() || active.front() == XCB_WINDOW_NONE) return std::nullopt;
        return active.front();
    }

    // Gives `client` the focus as a pager would, and waits until the window manager says so.
    bool activate(xcb_window_t client) {
        // The data begins with the source, 2 for a pager, and then the time; _NET_CLOSE_WINDOW has
        // these two the other way round. The last 0 says that the sender has no active window of
        // its own.
        desktop_->control().sendRootMessage(client, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
        desktop_->sync();
        // A snap by command works on the active window, so a test must not send one before the
        // focus has arrived. While no window is active the left side is nullopt, which equals no
        // id, and the wait goes on.
        return waitUntil([&] { return activeWindow() == client; });
    }

    // Polls because the command that asked for a move can end before the window manager has
    // carried it out. The frame must match to the pixel, borders and title bar included.
    bool framedAt(xcb_window_t client, const Rect& frame) {
        return waitUntil([&] { return desktop_->outerFrame(client) == frame; });
    }

    // Must be the text that the program prints, word for word. If the two differ, each
    // startZelvaro() waits its full 20 seconds and fails.
    static constexpr const char* readyLine = "All apps are being observed for window movement.";

    // Members are destroyed in reverse order, so the display, declared first, goes last. The
    // programs that use it end while it is still there.
    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<ChildProcess> bus_;  // ends after Zelvaro: declared before it
    std::unique_ptr<ChildProcess> instance_;
    // Read at each start of a program, so a change made in a test reaches only programs started
    // after it. The daemon keeps the copy it got in SetUp, which has no bus address yet.
    Environment environment_;
    int runs_ = 0;
};

// The panel is opened in three ways: by the first start, by a second start and by --panel. Before
// each of the later two it is closed and seen to be gone; otherwise a panel left over from before
// would pass for a new one.
TEST_F(DesktopProgramEndToEnd, WithoutATrayThePanelIsAWindowThatASecondStartOpensAgain) {
    startZelvaro();
    ASSERT_TRUE(waitUntil([&] { return panelShown(); })) << "no panel window at start\n" << log();
    // Framed by the window manager: an ordinary window, not the tray's unmanaged popup.
    const xcb_window_t panel = panelWindows().front();
    EXPECT_TRUE(desktop_->frameWindow(panel).has_value());

    closePanel();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); })) << "the panel did not close";
    ASSERT_TRUE(instance_->isRunning()) << "closing the panel ends nothing";

    const Ran second = zelvaro({});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "Zelvaro is already running.\n");
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "the second start opened no panel";
    EXPECT_TRUE(instance_->isRunning());

    closePanel();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    const Ran panel2 = zelvaro({"--panel"});
    EXPECT_EQ(panel2.exitCode, 0) << panel2.err;
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "--panel opened no panel";
}

TEST_F(DesktopProgramEndToEnd, CommandLineOperationsAnswerWithTheirExitCodeAndOneLine) {
    // With no Zelvaro running, every operation says so.
    for (const char* operation : {"--list-layouts", "--panel", "--quit"}) {
        const Ran ran = zelvaro({operation});
        EXPECT_EQ(ran.exitCode, 1) << operation;
        EXPECT_EQ(ran.err, "zelvaro: Zelvaro is not running.\n") << operation;
        EXPECT_EQ(ran.out, "") << operation;
    }

    startZelvaro();
    ASSERT_TRUE(waitUntil([&] { return panelShown(); })) << log();
    // The panel is a managed window as well. Left open, it would stay in the client list, and the
    // wait for an empty list further down could not succeed.
    closePanel();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    ASSERT_TRUE(activate(logo.client));

    // A step without a frame leaves the window's place unchecked. One with a frame has it waited
    // for after the exit code and both outputs are compared.
    struct Step {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
        std::string err;
        std::optional<Rect> frame;  // where the active window is afterwards
    };
    // The steps build on each other and cannot be reordered. The first "next" finds the window in
    // no section and takes section 1, the whole screen. In "Halves" the ends join up: from section
    // 2 "next" gives 1, and from 1 "previous" gives 2. The last step leaves the window at 720 x
    // 900, the state that the drag below needs.
    const Step steps[] = {
        {{"--layout", "Whole"}, 0, "", "", std::nullopt},
        {{"--list-layouts"}, 0, "  Halves\n* Whole\n", "", std::nullopt},
        {{"--snap", "next"}, 0, "", "", Rect{0, 0, 1440, 900}},
        {{"--layout", "Halves"}, 0, "", "", std::nullopt},
        {{"--list-layouts"}, 0, "* Halves\n  Whole\n", "", std::nullopt},
        {{"--layout", "Nope"},
         1,
         "",
         "zelvaro: There is no layout named \"Nope\".\n",
         std::nullopt},
        {{"--snap", "3"},
         1,
         "",
         "zelvaro: The layout \"Halves\" has no section 3; it has 2.\n",
         std::nullopt},
        {{"--snap", "2"}, 0, "", "", rightHalf},
        {{"--snap", "next"}, 0, "", "", leftHalf},
        {{"--snap", "previous"}, 0, "", "", rightHalf},
        {{"--snap", "1"}, 0, "", "", leftHalf},
        {{"--snap", "nowhere"},
         2,
         "",
         "zelvaro: --snap takes a section number from 1, \"next\" or \"previous\", not 'nowhere'. "
         "Try "
         "\"zelvaro --help\".\n",
         std::nullopt},
        {{"--frobnicate"},
         2,
         "",
         "zelvaro: Unknown option 'frobnicate'. Try \"zelvaro --help\".\n",
         std::nullopt},
        {{"--snap", "2"}, 0, "", "", rightHalf},
    };
    for (const Step& step : steps) {
        std::string name;
        for (const std::string& argument : step.arguments) name += argument + " ";
        SCOPED_TRACE(name);
        const Ran ran = zelvaro(step.arguments);
        EXPECT_EQ(ran.exitCode, step.exitCode);
        EXPECT_EQ(ran.out, step.out);
        EXPECT_EQ(ran.err, step.err);
        if (step.frame) {
            EXPECT_TRUE(framedAt(logo.client, *step.frame))
                << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
                << log();
        }
    }
    // The choice is remembered for this monitor and desktop, as the picker's is.
    const std::string preferences =
        readFile(std::filesystem::path(*environment_.at("XDG_DATA_HOME")) / ZELVARO_APP_ID /
                 "SpaceLayoutPreferences.json");
    // Read while Zelvaro still runs, so the choice must already be on disk and not wait for the
    // program's end. "Halves" is the last layout chosen with success; "Nope" was refused.
    EXPECT_NE(preferences.find("\"Halves\""), std::string::npos) << preferences;

    // A dragless snap gives the size back on the next drag, as a drop does.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    // The client was started at 300 x 200. The limits of 400 and 300 leave room for the title bar
    // and borders, while the snapped frame of 720 x 900 is well beyond both.
    EXPECT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->width < 400 && now->height < 300;
    })) << "outer frame "
        << desktop_->outerFrame(logo.client).value_or(Rect{});
    // The button is let go before the window is destroyed, so that the drag does not reach into
    // the checks that follow.
    desktop_->releaseButton(1);

    // With no window left there is nothing to snap, whatever the window manager names as
    // active now (Openbox names a window of its own, no client).
    desktop_->destroyWindow(logo);
    ASSERT_TRUE(waitUntil([&] { return desktop_->clientList().empty(); }));
    const Ran none = zelvaro({"--snap", "1"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "zelvaro: No window is active.\n");

    const Ran quit = zelvaro({"--quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err;
    // The command's own exit code says only that the request was taken. The instance's end is
    // waited for apart from it, since until then the next command could still find Zelvaro
    // running.
    EXPECT_EQ(instance_->wait(std::chrono::milliseconds(15000)), 0) << log();
    const Ran after = zelvaro({"--list-layouts"});
    EXPECT_EQ(after.exitCode, 1);
    EXPECT_EQ(after.err, "zelvaro: Zelvaro is not running.\n");
}

// A snap by script leaves the space between sections that a drop leaves, and finds the window
// in its spaced section for next and previous.
TEST_F(DesktopProgramEndToEnd, AScriptedSnapLeavesTheSpaceBetweenSections) {
    const std::filesystem::path config =
        std::filesystem::path(*environment_.at("XDG_CONFIG_HOME")) / ZELVARO_APP_ID;
    std::filesystem::create_directories(config);
    // Written before the start, so that the spacing holds from the first snap on. SetUp makes only
    // the data folder, so the folder for settings is made here.
    std::ofstream(config / "Settings.json") << R"({"sectionSpacing":12})";
    startZelvaro();
    ASSERT_TRUE(waitUntil([&] { return panelShown(); })) << log();
    closePanel();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    ASSERT_TRUE(activate(logo.client));
    ASSERT_EQ(zelvaro({"--layout", "Halves"}).exitCode, 0);

    // 12 px along the screen's edges, 6 on each side of the middle.
    const Rect spacedLeft{12, 12, 702, 876};
    // The width is 720 - 12 - 6 = 702 and the height 900 - 2 * 12 = 876. The right section starts
    // at 720 + 6 = 726 and ends at 726 + 702 = 1428, which is 12 short of 1440.
    const Rect spacedRight{726, 12, 702, 876};
    // Each step starts from the frame that the one before it left. No two in a row share a frame,
    // so a snap that moved nothing would fail. The first "next" goes past the last section and
    // comes round to section 1.
    const std::pair<const char*, Rect> steps[] = {
        {"2", spacedRight}, {"next", spacedLeft}, {"next", spacedRight}, {"previous", spacedLeft}};
    for (const auto& [target, frame] : steps) {
        SCOPED_TRACE(target);
        const Ran ran = zelvaro({"--snap", target});
        EXPECT_EQ(ran.exitCode, 0) << ran.err;
        EXPECT_TRUE(framedAt(logo.client, frame))
            << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
            << log();
    }
}

TEST_F(DesktopProgramEndToEnd, ErrorsGoToStandardErrorNamedAndWithTheirExitStatus) {
    // 2: the command line is wrong, whether or not Zelvaro runs; 1: Zelvaro cannot do it.
    struct Case {
        // No instance is started in this test. The cases with exit code 2 therefore show that the
        // arguments are judged before a running Zelvaro is looked for.
        std::vector<std::string> arguments;
        Environment environment;
        int exitCode;
        std::string err;
    };
    // The entries have no value, so both variables are unset for the run, not set to an empty
    // text.
    const Environment noDisplay{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    const Case cases[] = {
        {{"--frobnicate"},
         {},
         2,
         "zelvaro: Unknown option 'frobnicate'. Try \"zelvaro --help\".\n"},
        {{"stray"}, {}, 2, "zelvaro: Unexpected argument 'stray'. Try \"zelvaro --help\".\n"},
        {{"--layout"}, {}, 2, "zelvaro: Missing value after '--layout'. Try \"zelvaro --help\".\n"},
        {{"--snap", "0"},
         {},
         2,
         "zelvaro: --snap takes a section number from 1, \"next\" or \"previous\", not '0'. Try "
         "\"zelvaro --help\".\n"},
        {{"--panel", "--quit"},
         {},
         2,
         "zelvaro: Give only one of --list-layouts, --layout, --snap, --panel and --quit. Try "
         "\"zelvaro --help\".\n"},
        // Usage is checked before the display is looked for.
        {{"--frobnicate"},
         noDisplay,
         2,
         "zelvaro: Unknown option 'frobnicate'. Try \"zelvaro --help\".\n"},
        {{"--layout", "Whole"}, {}, 1, "zelvaro: Zelvaro is not running.\n"},
        {{}, noDisplay, 1, "zelvaro: Zelvaro needs an X11 session, and DISPLAY is not set.\n"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& argument : c.arguments) name += argument + " ";
        SCOPED_TRACE(name + (c.environment.empty() ? "" : "(no display)"));
        std::vector<std::string> argv{programPath().string()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Calls run() and not zelvaro(), because only run() takes an environment for a single
        // command. The case without arguments is one that would start an instance if it had a
        // display; without one it ends at once with 1.
        const Ran ran = run(argv, c.environment);
        EXPECT_EQ(ran.exitCode, c.exitCode);
        EXPECT_EQ(ran.err, c.err);
        EXPECT_EQ(ran.out, "");
    }
}

TEST_F(DesktopProgramEndToEnd, TheSessionBusInterfaceIsIntrospectableAndAnswers) {
    startZelvaro();
    const Ran introspection = run({"gdbus", "introspect", "--session", "--dest",
                                   "dev.zelvaro.Zelvaro", "--object-path", "/dev/zelvaro/Zelvaro"});
    ASSERT_EQ(introspection.exitCode, 0) << introspection.err;
    // Looks for fragments, because the full output also holds the standard interfaces and the
    // layout of gdbus itself. gdbus pads "in" to the width of "out", hence the two blanks after
    // "in".
    for (const char* expected :
         {"interface dev.zelvaro.Zelvaro1", "ListLayouts(out as names,", "out s selected);",
          "SelectLayout(in  s name);", "Snap(in  s target);", "OpenPanel();", "Quit();"}) {
        EXPECT_NE(introspection.out.find(expected), std::string::npos) << expected << " in\n"
                                                                       << introspection.out;
    }

    EXPECT_EQ(gdbusCall("SelectLayout", {"Whole"}).exitCode, 0);
    const Ran list = gdbusCall("ListLayouts");
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The reply is one tuple of the list of names and the selected name, in GVariant's text form,
    // so this compares the order of the names as well.
    EXPECT_EQ(list.out, "(['Halves', 'Whole'], 'Whole')\n");

    const Ran unknown = gdbusCall("SelectLayout", {"Nope"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.err.find("dev.zelvaro.Zelvaro1.Error.UnknownLayout"), std::string::npos)
        << unknown.err;
    EXPECT_NE(unknown.err.find("There is no layout named \"Nope\"."), std::string::npos)
        << unknown.err;

    closePanel();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_TRUE(activate(logo.client));
    EXPECT_EQ(gdbusCall("SelectLayout", {"Halves"}).exitCode, 0);
    EXPECT_EQ(gdbusCall("Snap", {"2"}).exitCode, 0);
    EXPECT_TRUE(framedAt(logo.client, rightHalf))
        << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{});
    // "Halves" has two sections, so 5 is a proper target that names nothing and gets
    // NoSuchSection. The texts tried after it are no targets at all and get InvalidTarget.
    const Ran missing = gdbusCall("Snap", {"5"});
    EXPECT_NE(missing.err.find("dev.zelvaro.Zelvaro1.Error.NoSuchSection"), std::string::npos)
        << missing.err;
    // The bus takes a target as the command line does: nothing more.
    for (const char* target : {"'-1'", "' 1'", "'1 '", "'0'"}) {
        // The inner quotes are GVariant's and not part of the target. They keep the blanks in ' 1'
        // and '1 ', and keep gdbus from taking -1 for an option.
        const Ran refused = gdbusCall("Snap", {target});
        EXPECT_NE(refused.exitCode, 0) << target;
        EXPECT_NE(refused.err.find("dev.zelvaro.Zelvaro1.Error.InvalidTarget"), std::string::npos)
            << target << ": " << refused.err;
    }
    // The window is still in section 2, where the Snap with "2" put it, so none of the refused
    // calls moved it.
    EXPECT_EQ(desktop_->outerFrame(logo.client), rightHalf);

    EXPECT_EQ(gdbusCall("OpenPanel").exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return panelShown(); }));
    EXPECT_EQ(gdbusCall("Quit").exitCode, 0);
    EXPECT_EQ(instance_->wait(std::chrono::milliseconds(15000)), 0) << log();
}

TEST_F(DesktopProgramEndToEnd, AStatusBarReadsAndFollowsTheLayoutsOverTheBus) {
    startZelvaro();
    // gdbusCall() puts Zelvaro's own interface before the method name. Properties are read through
    // the standard D-Bus interface on the same object, so they need this call of their own.
    const auto property = [&](const std::string& call, const std::vector<std::string>& args) {
        std::vector<std::string> argv{"gdbus",
                                      "call",
                                      "--session",
                                      "--dest",
                                      "dev.zelvaro.Zelvaro",
                                      "--object-path",
                                      "/dev/zelvaro/Zelvaro",
                                      "--method",
                                      "org.freedesktop.DBus.Properties." + call};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv);
    };
    // Gives CurrentLayout a known value, and makes the later choice of "Halves" a real change that
    // has to be announced.
    ASSERT_EQ(gdbusCall("SelectLayout", {"Whole"}).exitCode, 0);
    const Ran all = property("GetAll", {"dev.zelvaro.Zelvaro1"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // The angle brackets are how GVariant prints a variant, the type in which GetAll wraps each
    // value. The value written by Set further down has them for the same reason.
    EXPECT_NE(all.out.find("'Layouts': <['Halves', 'Whole']>"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("'CurrentLayout': <'Whole'>"), std::string::npos) << all.out;
    const Ran introspection = run({"gdbus", "introspect", "--session", "--dest",
                                   "dev.zelvaro.Zelvaro", "--object-path", "/dev/zelvaro/Zelvaro"});
    for (const char* expected : {"readonly as Layouts =", "readonly s CurrentLayout =",
                                 "interface org.freedesktop.Application", "Activate("}) {
        EXPECT_NE(introspection.out.find(expected), std::string::npos) << expected << " in\n"
                                                                       << introspection.out;
    }
    // Read-only: a status bar cannot change the layout by writing the property.
    EXPECT_NE(property("Set", {"dev.zelvaro.Zelvaro1", "CurrentLayout", "<'Halves'>"}).exitCode, 0);

    // A change is announced, with only what changed.
    ChildProcess::Options options;
    options.environment = environment_;
    options.captureOutput = true;
    // When its output is no terminal, a program's C library collects it in blocks, and a single
    // signal could stay unseen. stdbuf -oL has each line written out as it ends.
    ChildProcess monitor({"stdbuf", "-oL", "gdbus", "monitor", "--session", "--dest",
                          "dev.zelvaro.Zelvaro", "--object-path", "/dev/zelvaro/Zelvaro"},
                         options);
    // gdbus prints this line once it has found the owner of the name. Changing the layout before
    // that could lose the signal, as signals are not kept for late listeners.
    ASSERT_TRUE(monitor.waitForLine("owned by", 10000)) << "gdbus monitor did not start";
    // Marks where the output stands now, so that the search after the change passes over lines
    // printed before it.
    const std::size_t before = monitor.lineCount();
    ASSERT_EQ(zelvaro({"--layout", "Halves"}).exitCode, 0);
    const auto changed = monitor.waitForLine("PropertiesChanged", 10000, before);
    ASSERT_TRUE(changed) << log();
    // The signal carries the interface, the changed properties with their new values, and the
    // names of properties that changed without a value. The closing brace right after
    // CurrentLayout shows that Layouts is not sent along.
    EXPECT_NE(changed->text.find("('dev.zelvaro.Zelvaro1', {'CurrentLayout': <'Halves'>}, @as [])"),
              std::string::npos)
        << changed->text;
}

TEST_F(DesktopProgramEndToEnd, ActivatingTheApplicationStartsZelvaroOrOpensItsPanel) {
    // The bus starts Zelvaro from its service file, as a menu launching the entry would.
    const std::filesystem::path services =
        std::filesystem::path(*environment_.at("XDG_DATA_HOME")) / "dbus-1" / "services";
    std::filesystem::create_directories(services);
    // The session bus looks for service files in this folder below XDG_DATA_HOME, which the daemon
    // knows from its environment. Exec names the built program, so activation starts the same one
    // that the commands here run.
    std::ofstream(services / "dev.zelvaro.Zelvaro.service")
        << "[D-BUS Service]\nName=dev.zelvaro.Zelvaro\nExec=" << programPath().string() << "\n";
    const std::vector<std::string> activate{"gdbus",
                                            "call",
                                            "--session",
                                            "--dest",
                                            "dev.zelvaro.Zelvaro",
                                            "--object-path",
                                            "/dev/zelvaro/Zelvaro",
                                            "--method",
                                            "org.freedesktop.Application.Activate",
                                            "{}"};
    const Ran started = run(activate);
    ASSERT_EQ(started.exitCode, 0) << started.err;
    // startZelvaro() is not used here, so there is no zelvaro.log to watch, and the panel itself
    // is the sign of a finished start. It gets the same 20 seconds that startZelvaro() allows.
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }, std::chrono::milliseconds(20000)))
        << readFile(desktop_->logDirectory() / "dbus-daemon.log");

    closePanel();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    const Ran again = run(activate);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "Activate opened no panel";
    // This process belongs to the bus daemon and instance_ is empty, so the fixture cannot end it.
    // The test has to ask it to quit.
    EXPECT_EQ(zelvaro({"--quit"}).exitCode, 0);
}

TEST_F(DesktopProgramEndToEnd, ABadSettingsFileAtStartIsShownAsADesktopNotification) {
    ChildProcess::Options options;
    options.environment = environment_;
    options.captureOutput = true;
    // The server must be on the bus before Zelvaro starts, since the notification comes during the
    // start. Python's -u turns off output buffering, so its lines can be read as soon as they are
    // printed.
    ChildProcess server({"/usr/bin/python3", "-u",
                         (std::filesystem::path(ZELVARO_TEST_SOURCE_DIR) / "e2e" / "scripts" /
                          "notification_server.py")
                             .string()},
                        options);
    ASSERT_TRUE(server.waitForLine("ready", 10000)) << "no notification server";
    const std::filesystem::path settings =
        std::filesystem::path(*environment_.at("XDG_CONFIG_HOME")) / ZELVARO_APP_ID /
        "Settings.json";
    std::filesystem::create_directories(settings.parent_path());
    // The JSON is cut off in the middle of "true" and has no closing brace, so no parser can take
    // it as a whole document.
    std::ofstream(settings) << "{\"shakeToSnap\": tru";

    startZelvaro();
    const auto notice = server.waitForLine("NOTIFY ", 10000);
    ASSERT_TRUE(notice) << log();
    // rfind with position 0 can match only at the start, so this is a test for a prefix. What
    // follows "could not be read" is left open.
    EXPECT_EQ(notice->text.rfind("NOTIFY Zelvaro|dev.zelvaro.Zelvaro|Zelvaro cannot read "
                                 "Settings.json|" +
                                     settings.string() + " could not be read",
                                 0),
              0u)
        << notice->text;
    // The printed line says it as well, for whoever reads the output.
    EXPECT_NE(log().find("Error loading settings: "), std::string::npos) << log();
}

TEST_F(DesktopProgramEndToEnd, WithoutASessionBusALockFileKeepsToOneInstance) {
    // A bus that does not answer (unset, the address would fall back to the test's own bus
    // in the runtime folder).
    environment_["DBUS_SESSION_BUS_ADDRESS"] =
        "unix:path=" + (desktop_->logDirectory() / "no-bus").string();
    // The address was changed before this start, so both the instance and the commands after it go
    // without a bus. That leaves the lock file as the one thing by which they can find each other.
    startZelvaro();
    const Ran second = zelvaro({});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out,
              "Zelvaro is already running; without a session bus its control panel cannot be "
              "opened from here.\n");
    EXPECT_TRUE(instance_->isRunning());
    // Exits with 1 where the second start gave 0: an instance is already there, which is all a
    // plain start needs, but a list of layouts cannot be fetched without a bus.
    const Ran list = zelvaro({"--list-layouts"});
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_EQ(list.err,
              "zelvaro: Zelvaro is running, but it cannot be reached without a session bus.\n");

    // The lock goes with the process.
    instance_->terminate();
    // The answer changes from "running, but it cannot be reached" to "not running". A lock that
    // outlasted its process would still give the first one.
    const Ran after = zelvaro({"--list-layouts"});
    EXPECT_EQ(after.err, "zelvaro: Zelvaro is not running.\n");
}

TEST_F(DesktopProgramEndToEnd, AStartThatCannotReachTheBusStillFindsTheRunningOne) {
    startZelvaro();
    const Environment unreachable = {
        {"DBUS_SESSION_BUS_ADDRESS",
         "unix:path=" + (desktop_->logDirectory() / "no-bus").string()}};
    // Only this run gets the dead address; the instance is on the working bus. That the run still
    // finds it shows that the lock is taken even when there is a bus.
    const Ran second = run({programPath().string()}, unreachable);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out,
              "Zelvaro is already running; without a session bus its control panel cannot be "
              "opened from here.\n");
    EXPECT_TRUE(instance_->isRunning());

    // Nor once the bus has gone.
    bus_->terminate();
    // The address is now the right one, but nobody answers there. The result must be the same as
    // for the wrong address, and the instance must outlive the loss of its bus.
    const Ran third = zelvaro({});
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.out, second.out);
    EXPECT_TRUE(instance_->isRunning());
}

TEST_F(DesktopProgramEndToEnd, ALockPathThatIsNoFileStartsNoInstance) {
    const std::filesystem::path runtime = *environment_.at("XDG_RUNTIME_DIR");
    // Has to be built just as the program builds it, from the application id and the display: with
    // DISPLAY at ":5" the name ends in "-:5.lock". If the two differ, the cases below put their
    // obstacles where nobody looks.
    const std::filesystem::path lock =
        runtime / (std::string(ZELVARO_APP_ID) + "-" + *environment_.at("DISPLAY") + ".lock");
    struct Case {
        const char* name;
        void (*prepare)(const std::filesystem::path& lock, const std::filesystem::path& runtime);
        const char* why;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::filesystem::path& lock, const std::filesystem::path&) {
             std::filesystem::create_directory(lock);
         },
         "it is a folder"},
        {"a dangling link",
         [](const std::filesystem::path& lock, const std::filesystem::path& runtime) {
             // The target does not exist. Opening the link to create a file would make
             // elsewhere.lock, and the check at the end of the loop shows that this did not
             // happen.
             std::filesystem::create_symlink(runtime / "elsewhere.lock", lock);
         },
         "it is a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a folder or a link; a link is removed itself and
        // not followed. On the first round there is nothing to remove, which is no error.
        std::filesystem::remove_all(lock);
        c.prepare(lock, runtime);
        // Whichever start came first, a second would find the same: none may run.
        const Ran ran = zelvaro({});
        EXPECT_EQ(ran.exitCode, 1) << ran.err;
        // The refusal is on standard output, unlike the errors of the command line operations, so
        // out is compared and err serves only as the message of a failure.
        EXPECT_EQ(ran.out, "Cannot take the lock " + lock.string() + ": " + c.why +
                               "; without it a second Zelvaro could run on this display.\n");
        EXPECT_FALSE(std::filesystem::exists(runtime / "elsewhere.lock"));
    }
}

TEST_F(DesktopProgramEndToEnd, ALayoutNameWithANewlineIsListedOnOneLine) {
    const std::filesystem::path data =
        std::filesystem::path(*environment_.at("XDG_DATA_HOME")) / ZELVARO_APP_ID;
    // Replaces the file that SetUp wrote, since opening an ofstream empties it. In the raw string
    // \n is a backslash and an n, the JSON escape, so it is the parsed name that holds a real
    // newline.
    std::ofstream(data / "UserLayouts.json")
        << R"({"Two\nLines":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,)"
           R"("yPercentage":0}],"Whole":[{"widthPercentage":1,"heightPercentage":1,)"
           R"("xPercentage":0,"yPercentage":0}]})";
    startZelvaro();
    ASSERT_EQ(zelvaro({"--layout", "Whole"}).exitCode, 0);
    const Ran list = zelvaro({"--list-layouts"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The listing shows the newline as a backslash and an n. Printed as it is, it would split the
    // name over two lines and break a script that reads one layout per line.
    EXPECT_EQ(list.out, "  Two\\nLines\n* Whole\n");
}

TEST_F(DesktopProgramEndToEnd, AHangUpEndsZelvaroAsATerminationDoes) {
    startZelvaro();
    // A change kept on the way out: the choice of layout.
    ASSERT_EQ(zelvaro({"--layout", "Whole"}).exitCode, 0);
    // Left to its default, SIGHUP kills a process without an exit code. The 0 expected next
    // therefore shows that Zelvaro handles the signal and ends in its own way.
    ASSERT_EQ(::kill(instance_->pid(), SIGHUP), 0);
    EXPECT_EQ(instance_->wait(std::chrono::milliseconds(15000)), 0) << log();
    const std::string preferences =
        readFile(std::filesystem::path(*environment_.at("XDG_DATA_HOME")) / ZELVARO_APP_ID /
                 "SpaceLayoutPreferences.json");
    EXPECT_NE(preferences.find("\"Whole\""), std::string::npos) << preferences;
    const Ran after = zelvaro({"--list-layouts"});
    EXPECT_EQ(after.err, "zelvaro: Zelvaro is not running.\n");
}

}  // namespace
}  // namespace zelvaro::e2e
