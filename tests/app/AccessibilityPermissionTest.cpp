/*
 * Checks what the permission check shows, returns and starts for each kind of session and each
 * answer. Most of it runs on fakes: the session is a set of flags, alerts are answered with a
 * preset button, and starts and termination are merely recorded. The fakes and the terminate
 * callback append to one event list, so that the order of alert, start and terminate can be
 * compared as a whole. The last test uses the real process starter and shell, and the started
 * script reports its arguments back through a FIFO.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/AccessibilityPermission.h"
#include "platform/AlertPresenter.h"
#include "platform/Console.h"
#include "platform/ProcessStarter.h"
#include "platform/SessionSupport.h"
#include "platform/qt/QtProcessStarter.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

// Session answers as plain flags. With all three left false, the check shows the general alert
// with Restart and Cancel.
struct FixedTrust : SessionSupport {
    bool trusted = false;
    bool wayland = false;
    bool gnome = false;
    bool isSupportedSession() override { return trusted; }
    bool isWaylandSession() override { return wayland; }
    bool isGnomeSession() override { return gnome; }
};

// Answers every alert with one button and keeps what it was shown.
struct AnsweringAlerts : AlertPresenter {
    // Index into the alert's buttons, from 0: with Restart and Cancel, 1 is Cancel.
    std::size_t answer = 0;
    std::vector<ModalAlert> shown;
    // Borrowed from the test and to be set before the first alert, because runModal writes through
    // it.
    std::vector<std::string>* events = nullptr;
    std::size_t runModal(const ModalAlert& alert) override {
        shown.push_back(alert);
        events->push_back("alert");
        return answer;
    }
};

struct RecordingStarter : ProcessStarter {
    // What each start returns: empty stands for success, a text for the reason it failed.
    std::optional<std::string> failure;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    // Borrowed like the one in the alerts fake, and needed before the first start.
    std::vector<std::string>* events = nullptr;
    std::optional<std::string> startDetached(const std::string& program,
                                             const std::vector<std::string>& arguments) override {
        started.emplace_back(program, arguments);
        events->push_back("start");
        return failure;
    }
};

class PermissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        alerts_.events = &events_;
        starter_.events = &events_;
        // The sink captures the fixture, so TearDown has to replace it before the fixture is gone.
        Console::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override { Console::setSink({}); }

    // Makes a new object on each call, wired to the fixture's fakes, so a test can change the
    // flags or the answer between two checks. Termination is recorded instead of carried out, and
    // the test process lives on.
    AccessibilityPermission permission(std::string programPath = "/usr/bin/zelvaro",
                                       std::vector<std::string> arguments = {}) {
        return AccessibilityPermission({&trust_, &alerts_, &starter_,
                                        [this] { events_.emplace_back("terminate"); },
                                        std::move(programPath), std::move(arguments)});
    }

    FixedTrust trust_;
    AnsweringAlerts alerts_;
    RecordingStarter starter_;
    std::vector<std::string> events_;
    std::vector<std::string> lines_;
};

TEST_F(PermissionTest, TrustedPrintsTheGrantAndShowsNoAlert) {
    trust_.trusted = true;
    EXPECT_EQ(permission().checkAccessibilityPermission(), AccessibilityPermission::Outcome::goOn);
    EXPECT_EQ(lines_, std::vector<std::string>{"Accessibility permissions granted."});
    EXPECT_TRUE(events_.empty());
}

TEST_F(PermissionTest, UntrustedShowsTheWarningAlert) {
    // Cancel, so that the check ends without a relaunch; the test is about the wording.
    alerts_.answer = 1;
    permission().checkAccessibilityPermission();
    ASSERT_EQ(alerts_.shown.size(), 1u);
    const ModalAlert& alert = alerts_.shown.front();
    EXPECT_EQ(alert.message, "Zelvaro needs accessibility permissions.");
    EXPECT_EQ(alert.informativeText,
              "Zelvaro can move windows only in an X11 session with a window manager. Log in to "
              "an X11 session, then restart the app.");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Restart", "Cancel"}));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(PermissionTest, WaylandShowsItsOwnAlertAndQuitsOnlyWhenAsked) {
    trust_.wayland = true;
    struct Case {
        const char* name;
        std::size_t answer;
        AccessibilityPermission::Outcome outcome;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"Quit", 0, AccessibilityPermission::Outcome::quitting, {"alert", "terminate"}},
        {"Continue Anyway", 1, AccessibilityPermission::Outcome::goOn, {"alert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so its recordings are emptied first. The list of starts is
        // left alone, as it has to stay empty through both cases.
        events_.clear();
        alerts_.shown.clear();
        alerts_.answer = c.answer;
        EXPECT_EQ(permission().checkAccessibilityPermission(), c.outcome);
        EXPECT_EQ(events_, c.events);
        ASSERT_EQ(alerts_.shown.size(), 1u);
        const ModalAlert& alert = alerts_.shown.front();
        EXPECT_EQ(alert.message, "Zelvaro needs an X11 session.");
        EXPECT_NE(alert.informativeText.find("can move only X11 windows"), std::string::npos)
            << alert.informativeText;
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Quit", "Continue Anyway"}));
        // Never a relaunch: a new start would land in the same session.
        EXPECT_TRUE(starter_.started.empty());
    }
}

// GNOME without its extension, in a Wayland and in an X11 session: the one command to run
// and the next login; going on never relaunches, since the extension is picked up live.
TEST_F(PermissionTest, GnomeWithoutItsExtensionNamesTheCommandAndGoesOnWhenAsked) {
    // The session stays untrusted. In the cases that also set wayland, the extension's alert is
    // expected rather than the general Wayland one, so the GNOME question has to be decided first.
    trust_.gnome = true;
    struct Case {
        const char* name;
        bool wayland;
        std::size_t answer;
        AccessibilityPermission::Outcome outcome;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"Wayland, Quit",
         true,
         0,
         AccessibilityPermission::Outcome::quitting,
         {"alert", "terminate"}},
        {"Wayland, Continue", true, 1, AccessibilityPermission::Outcome::goOn, {"alert"}},
        {"X11, Continue", false, 1, AccessibilityPermission::Outcome::goOn, {"alert"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trust_.wayland = c.wayland;
        events_.clear();
        alerts_.shown.clear();
        alerts_.answer = c.answer;
        EXPECT_EQ(permission().checkAccessibilityPermission(), c.outcome);
        EXPECT_EQ(events_, c.events);
        ASSERT_EQ(alerts_.shown.size(), 1u);
        const ModalAlert& alert = alerts_.shown.front();
        EXPECT_EQ(alert.message, "Zelvaro needs its GNOME Shell extension.");
        for (const char* part : {"gnome-extensions enable zelvaro@zelvaro.dev", "next login"}) {
            EXPECT_NE(alert.informativeText.find(part), std::string::npos) << alert.informativeText;
        }
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Quit", "Continue"}));
        EXPECT_TRUE(starter_.started.empty());
    }
    // With the extension answering nothing is shown.
    trust_.trusted = true;
    // GNOME is still set and wayland keeps the last case's false; trust is the one flag that
    // changed, so it alone must silence the alert.
    alerts_.shown.clear();
    EXPECT_EQ(permission().checkAccessibilityPermission(), AccessibilityPermission::Outcome::goOn);
    EXPECT_TRUE(alerts_.shown.empty());
}

// The third case is the one to watch: when the start fails, terminate must not follow, or the user
// would be left with no running instance. The check prints the reason and goes on as after Cancel.
TEST_F(PermissionTest, TheAnswerDecidesBetweenGoingOnAndRelaunching) {
    struct Case {
        const char* name;
        std::size_t answer;
        std::optional<std::string> startFailure;
        AccessibilityPermission::Outcome outcome;
        std::vector<std::string> events;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Cancel", 1, std::nullopt, AccessibilityPermission::Outcome::goOn, {"alert"}, {}},
        {"Restart",
         0,
         std::nullopt,
         AccessibilityPermission::Outcome::relaunching,
         {"alert", "start", "terminate"},
         {}},
        {"Restart without a shell",
         0,
         std::string("No such file or directory"),
         AccessibilityPermission::Outcome::goOn,
         {"alert", "start"},
         {"Failed to relaunch Zelvaro: No such file or directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        lines_.clear();
        alerts_.answer = c.answer;
        // Set for each case, since the value would otherwise carry over from the case before.
        starter_.failure = c.startFailure;
        EXPECT_EQ(permission().checkAccessibilityPermission(), c.outcome);
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(lines_, c.lines);
    }
}

TEST_F(PermissionTest, RelaunchPassesThePathAndArgumentsAsSeparateShellArguments) {
    alerts_.answer = 0;
    // A raw string, so the quotes, dollar sign and backquotes are literally part of the path.
    const std::string path = R"(/opt/my "apps"/$HOME/zel`id`varo)";
    permission(path, {"--flag", "two words", "$(touch oops)"}).checkAccessibilityPermission();
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0].first, "/bin/sh");
    // With sh -c, the word after the script becomes $0 and the later ones $1 onwards. The path and
    // arguments thus stay out of the script's text, and $(touch oops) is expected in the list
    // unquoted and unescaped.
    EXPECT_EQ(starter_.started[0].second,
              (std::vector<std::string>{"-c", AccessibilityPermission::relaunchScript, path,
                                        "--flag", "two words", "$(touch oops)"}));
}

// Reads NUL-separated fields from a FIFO until its writer closes it, waiting at most
// `limit` for each chunk.
std::optional<std::vector<std::string>> readFields(const std::string& fifo,
                                                   std::chrono::milliseconds limit) {
    // Opening a FIFO for reading normally blocks until a writer opens it; O_NONBLOCK returns at
    // once, so a program that fails to start ends in the timeout below instead of a hang.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string data;
    bool done = false;
    while (!done) {
        pollfd descriptor{fd, POLLIN, 0};
        // A timeout gives 0 and an error -1; both leave the loop with done still false. On Linux,
        // poll also sleeps while no writer has come yet, so the end of file below means that one
        // came and closed.
        if (::poll(&descriptor, 1, static_cast<int>(limit.count())) <= 0) break;
        char buffer[4096];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            data.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            done = true;  // the writer has closed
        } else if (errno != EAGAIN) {
            break;
        }
    }
    ::close(fd);
    // Without the writer's close the report may be cut short, so what has been read is dropped.
    if (!done) return std::nullopt;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each NUL ends a field. The bytes a, NUL, NUL, b, NUL give "a", "" and "b", which is how an
    // empty argument survives the trip.
    for (std::size_t end; (end = data.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(data.substr(start, end - start));
    }
    return fields;
}

// The real shell and QProcess: the new instance is started with exactly the path and the
// arguments, whatever characters they hold.
TEST_F(PermissionTest, RelaunchRunsTheSameProgramThroughTheShell) {
    TemporaryFolder folder;
    const std::filesystem::path& root = folder.root();
    const std::filesystem::path programFolder =
        root / R"(dir with "quotes" $HOME `id` back\slash it's)";
    std::filesystem::create_directories(programFolder);
    const std::string program = (programFolder / "relaunch me").string();
    {
        // The inner block closes the stream before the script is run: its text has to be flushed,
        // and Linux can refuse to execute a file still open for writing.
        std::ofstream script(program);
        // The script writes its own path and then each argument, each followed by a NUL, a byte
        // that no argument can contain.
        script << "#!/bin/sh\n"
                  "for field in \"$0\" \"$@\"; do printf '%s\\0' \"$field\"; done "
                  "> \"$ZELVARO_TEST_FIFO\"\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string fifo = (root / "fifo").string();
    // The FIFO must exist before the relaunch; the script's redirection would otherwise create an
    // ordinary file of that name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QByteArray savedFifo = qgetenv("ZELVARO_TEST_FIFO");
    // Set in this process because the relaunched program inherits its environment.
    qputenv("ZELVARO_TEST_FIFO", QByteArray::fromStdString(fifo));

    // The empty string and the shell characters are the arguments that careless quoting would lose
    // or expand.
    const std::vector<std::string> arguments{"--flag", "two words", "", R"($(touch oops) "x" \y)"};
    QtProcessStarter starter;
    int terminated = 0;
    AnsweringAlerts alerts;
    alerts.events = &events_;
    // Button 0 is Restart here, as trust_ keeps its defaults and the general alert is shown.
    alerts.answer = 0;
    AccessibilityPermission relaunching(
        {&trust_, &alerts, &starter, [&] { ++terminated; }, program, arguments});
    EXPECT_EQ(relaunching.checkAccessibilityPermission(),
              AccessibilityPermission::Outcome::relaunching);
    EXPECT_EQ(terminated, 1);

    // The script's redirection waits for a reader, so it does not matter that the FIFO is opened
    // after the relaunch was asked for.
    const auto fields = readFields(fifo, std::chrono::seconds(15));
    // Put back before the ASSERT below, which leaves the test at once when it fails.
    qputenv("ZELVARO_TEST_FIFO", savedFifo);
    ASSERT_TRUE(fields.has_value()) << "the relaunched program did not report";
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(*fields, expected);
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
}  // namespace zelvaro
