/*
 * Runs a headless GNOME Shell with its own buses, home and settings inside a temporary folder. The
 * start goes in a fixed order: folders and extensions, the two buses, the settings, a watch on the
 * session bus, then the shell, which counts as up once both extensions own their bus names. Each
 * step uses the addresses and folders set before it through environment(). A step that fails
 * leaves a text in failure_ and ends the start early, so later members may be unset. Clients and
 * programs are then started against the displays found.
 */
#include "support/gnome/GnomeShellSession.h"

#include <sys/stat.h>

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <atomic>
#include <fstream>
#include <tuple>
#include <utility>

#include "support/WaitUntil.h"

namespace zelvaro::gnometest {

namespace {

// A function's static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
std::vector<std::string>& systemRootSetting() {
    static std::vector<std::string> enter;
    return enter;
}

}  // namespace

void setDefaultSystemRoot(std::vector<std::string> enter) {
    systemRootSetting() = std::move(enter);
}

const std::vector<std::string>& defaultSystemRoot() { return systemRootSetting(); }

// Qt's D-Bus classes and the waiting in start need an application object, so one is made sure of
// first.
GnomeShellSession::GnomeShellSession(const Options& options) {
    ensureApplication();
    start(options);
}

GnomeShellSession::~GnomeShellSession() {
    // The shell first: it ends Xwayland and its helpers, then the buses with what they
    // started on demand (each process group goes as a whole).
    shell_.reset();
    sessionBus_.reset();
    systemBus_.reset();
    // Qt keeps connections by name: without this, the next session in the process would get this
    // one's dead connection back under the same name.
    QDBusConnection::disconnectFromBus(QStringLiteral("gnome-test-session"));
}

// Reads the bus addresses as they are at the moment of the call, so a process sees only the buses
// started before it. The keyfile backend stores settings below XDG_CONFIG_HOME, which is how
// values written by gsettings reach the shell. The display variables have no value here;
// startClient and startProgram fill in the ones they need.
std::map<std::string, std::optional<std::string>> GnomeShellSession::environment() const {
    return {
        {"HOME", (root_ / "home").string()},
        {"XDG_RUNTIME_DIR", (root_ / "run").string()},
        {"XDG_DATA_HOME", (root_ / "data").string()},
        {"XDG_CONFIG_HOME", (root_ / "config").string()},
        {"XDG_CACHE_HOME", (root_ / "cache").string()},
        {"GSETTINGS_BACKEND", "keyfile"},
        {"GIO_USE_VFS", "local"},
        {"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
        {"DBUS_SYSTEM_BUS_ADDRESS", systemAddress_},
        {"XDG_CURRENT_DESKTOP", "GNOME"},
        {"XDG_SESSION_TYPE", "wayland"},
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"XAUTHORITY", std::nullopt},
    };
}

// Puts the entering command in front: {"enter", "root"} and {"gsettings", "set"} give enter root
// gsettings set. An empty command leaves argv unchanged.
std::vector<std::string> GnomeShellSession::inSystemRoot(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), enterSystemRoot_.begin(), enterSystemRoot_.end());
    return argv;
}

// The socket name serves both the socket file and its log. The system bus runs with the session
// configuration too, so it needs no system account or privileges.
std::unique_ptr<x11test::ChildProcess> GnomeShellSession::startBus(const std::string& socket,
                                                                   std::string& address) {
    x11test::ChildProcess::Options options;
    options.environment = environment();
    options.captureOutput = true;
    options.logFile = root_ / (socket + ".log");
    auto bus = std::make_unique<x11test::ChildProcess>(
        inSystemRoot({"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf",
                      "--address=unix:path=" + (root_ / socket).string(), "--nofork",
                      "--print-address=1"}),
        options);
    // The daemon prints its address once it listens. If no such line comes within 5 seconds,
    // address stays empty, which start takes as a failure.
    if (const auto line = bus->waitForLine("unix:", 5000)) address = line->text;
    return bus;
}

void GnomeShellSession::start(const Options& options) {
    root_ = folder_.root();
    enterSystemRoot_ = options.enterSystemRoot;
    // The run folder becomes XDG_RUNTIME_DIR, which must be accessible to its owner alone, hence
    // the mode 0700 set below.
    for (const char* dir : {"home", "run", "data/gnome-shell/extensions", "config", "cache"}) {
        std::filesystem::create_directories(root_ / dir);
    }
    ::chmod((root_ / "run").c_str(), 0700);
    const auto extensions = root_ / "data/gnome-shell/extensions";
    // A link's target would not exist inside another system's root: there, copies.
    std::vector<std::pair<std::filesystem::path, std::string>> enabled = {
        {options.extensionDir, "zelvaro@zelvaro.dev"},
        {options.testExtensionDir, "zelvaro-test@zelvaro.dev"}};
    // The shell expects an extension's folder to be named after its UUID, so the last part of an
    // extra path must be that UUID.
    for (const auto& extra : options.extraExtensions) {
        enabled.emplace_back(extra, extra.filename().string());
    }
    for (const auto& [from, uuid] : enabled) {
        if (enterSystemRoot_.empty()) {
            std::filesystem::create_directory_symlink(from, extensions / uuid);
        } else {
            std::filesystem::copy(from, extensions / uuid,
                                  std::filesystem::copy_options::recursive);
        }
    }

    // The system bus comes first so that the session bus, and the services it starts on demand,
    // inherit its address.
    systemBus_ = startBus("system", systemAddress_);
    sessionBus_ = startBus("session", sessionAddress_);
    if (systemAddress_.empty() || sessionAddress_.empty()) {
        failure_ = "a bus did not start";
        return;
    }

    // Enabled before the start, as a user's login finds them. The shell's notifications at
    // start (no session manager, say) lie over the top of the screen, where their banners
    // take the pointer's presses: no banners.
    std::string enabledList = "[";
    // Builds a GVariant array: the size is 1 while only the bracket is there, so the first entry
    // gets no comma, and two entries give ['a', 'b'].
    for (const auto& entry : enabled) {
        enabledList += (enabledList.size() > 1 ? ", '" : "'") + entry.second + "'";
    }
    enabledList += "]";
    std::vector<std::tuple<std::string, std::string, std::string>> settings{
        {"org.gnome.shell", "disable-user-extensions", "false"},
        {"org.gnome.shell", "enabled-extensions", enabledList},
        {"org.gnome.desktop.notifications", "show-banners", "false"},
        // An even background, so that a colour seen in a screenshot is the same
        // everywhere under the same thing drawn (Debian 13's wallpaper is not).
        {"org.gnome.desktop.background", "picture-options", "'none'"},
        {"org.gnome.desktop.background", "color-shading-type", "'solid'"},
        {"org.gnome.desktop.background", "primary-color", "'#3c3c3c'"}};
    // The caller's settings are written last, so they override a default with the same schema and
    // key.
    settings.insert(settings.end(), options.settings.begin(), options.settings.end());
    // Values are GVariant text, so a string carries its own single quotes inside the C++ string.
    // Each command ends before the next starts, and the first failure stops the whole start.
    for (const auto& [schema, key, value] : settings) {
        x11test::ChildProcess::Options setOptions;
        setOptions.environment = environment();
        x11test::ChildProcess gsettings(inSystemRoot({"gsettings", "set", schema, key, value}),
                                        setOptions);
        if (gsettings.wait(std::chrono::seconds(10)) != 0) {
            failure_ = "gsettings set " + key + " failed";
            return;
        }
    }

    // Watched before the start so that no appearance is missed.
    const QDBusConnection bus = connect(QStringLiteral("gnome-test-session"));
    if (!bus.isConnected()) {
        failure_ = "cannot connect to the session bus";
        return;
    }
    // Declared before the watcher, so it outlives the watcher whose handler refers to it.
    std::atomic<int> ready = 0;
    QDBusServiceWatcher watcher(QString(), bus, QDBusServiceWatcher::WatchForRegistration);
    for (const char* name : {"dev.zelvaro.Shell", "dev.zelvaro.ShellTest"}) {
        watcher.addWatchedService(QString::fromLatin1(name));
    }
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&] { ++ready; });

    // The folder's unique name keeps the display names of different sessions apart.
    waylandDisplay_ = "zelvaro-" + root_.filename().string();
    shellLog_ = root_ / "gnome-shell.log";
    x11test::ChildProcess::Options shellOptions;
    shellOptions.environment = environment();
    shellOptions.captureOutput = true;
    shellOptions.logFile = shellLog_;
    // Standard error joins standard output: the shell and its extensions log there.
    std::vector<std::string> argv = {"sh",          "-c",         "exec \"$@\" 2>&1", "sh",
                                     "gnome-shell", "--headless", "--wayland"};
    for (const std::string& monitor : options.virtualMonitors) {
        argv.insert(argv.end(), {"--virtual-monitor", monitor});
    }
    argv.push_back("--wayland-display=" + waylandDisplay_);
    // In the command above, the second "sh" becomes $0 and the rest "$@". The exec then replaces
    // sh with the shell, so isRunning is not answered by a leftover sh.
    shell_ = std::make_unique<x11test::ChildProcess>(inSystemRoot(argv), shellOptions);
    // Asks the bus who is there now, since the counter alone proves too little: one name
    // registering twice would also bring it to 2.
    const auto names = [&] {
        const QDBusConnectionInterface* ifc = bus.interface();
        return ifc->isServiceRegistered(QStringLiteral("dev.zelvaro.Shell")).value() &&
               ifc->isServiceRegistered(QStringLiteral("dev.zelvaro.ShellTest")).value();
    };
    // The wait also ends when the shell exits, so a crash does not cost the full 30 seconds. That
    // makes waitUntil give true for a dead shell as well, hence the second isRunning check.
    if (!waitUntil([&] { return (ready >= 2 && names()) || !shell_->isRunning(); },
                   std::chrono::seconds(30)) ||
        !shell_->isRunning()) {
        failure_ = "the shell did not come up; see " + shellLog_.string();
        // Keeps the log that the failure text points to.
        folder_.keep();
        return;
    }
    // The search for the colon starts after "display ", so colons earlier in the line do not
    // count. From "Using public X11 display :5, ..." it takes ":5", stopping at the comma or a
    // space. Without such a line the start still succeeds and x11Display_ is not set.
    if (const auto line = shell_->waitForLine("Using public X11 display ", 5000)) {
        const std::string& text = line->text;
        const auto at = text.find(':', text.find("display "));
        const auto end = text.find_first_of(", ", at);
        x11Display_ = text.substr(at, end - at);
    }
}

// A name already in use gives the existing connection, so a caller wanting a separate one needs a
// name of its own.
QDBusConnection GnomeShellSession::connect(const QString& name) const {
    return QDBusConnection::connectToBus(QString::fromStdString(sessionAddress_), name);
}

// Gives the client the address of just one display server, so it cannot fall back to the other.
// The first argument goes into the log's name unchanged, so it should be a bare program name, not
// a path.
std::unique_ptr<x11test::ChildProcess> GnomeShellSession::startClient(
    const std::vector<std::string>& argv, bool wayland) {
    x11test::ChildProcess::Options options;
    options.environment = environment();
    options.logFile = root_ / ("client-" + argv.front() + ".log");
    if (wayland) {
        options.environment["WAYLAND_DISPLAY"] = waylandDisplay_;
        options.environment["GDK_BACKEND"] = "wayland";
        // Software GL is slow to start and draws nothing a test looks at.
        options.environment["GSK_RENDERER"] = "cairo";
    } else {
        options.environment["DISPLAY"] = x11Display_;
        // Mutter ends the name of Xwayland's authority file with random characters, so it is found
        // by its prefix. If there is none, XAUTHORITY stays without a value.
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "run")) {
            if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) {
                options.environment["XAUTHORITY"] = entry.path().string();
            }
        }
    }
    return std::make_unique<x11test::ChildProcess>(inSystemRoot(argv), options);
}

// Unlike startClient, this runs argv directly, outside the system root, and offers both displays.
// The log takes the file name and a running number, so a second start, of /opt/demo, writes
// program-demo-2.log.
std::unique_ptr<x11test::ChildProcess> GnomeShellSession::startProgram(
    const std::vector<std::string>& argv,
    const std::map<std::string, std::optional<std::string>>& extra) {
    x11test::ChildProcess::Options options;
    options.environment = environment();
    options.captureOutput = true;
    options.logFile =
        root_ / ("program-" + std::filesystem::path(argv.front()).filename().string() + "-" +
                 std::to_string(++programs_) + ".log");
    options.environment["WAYLAND_DISPLAY"] = waylandDisplay_;
    options.environment["DISPLAY"] = x11Display_;
    // The program picks Qt's platform for the session itself, not the test's.
    options.environment["QT_QPA_PLATFORM"] = std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "run")) {
        if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) {
            options.environment["XAUTHORITY"] = entry.path().string();
        }
    }
    // Applied last, so the caller can replace any variable set above, or pass nullopt for it.
    for (const auto& [key, value] : extra) options.environment[key] = value;
    return std::make_unique<x11test::ChildProcess>(argv, options);
}

std::optional<x11test::ChildProcess::Line> GnomeShellSession::waitForLog(const std::string& text,
                                                                         std::size_t from,
                                                                         double timeoutMs) {
    // There is no shell when the start failed before launching it.
    if (!shell_) return std::nullopt;
    return shell_->waitForLine(text, timeoutMs, from);
}

// Counts lines, not occurrences: a line holding the text twice adds 1. It reads the log file from
// the beginning each time, and a file that cannot be opened gives 0.
std::size_t GnomeShellSession::countInLog(const std::string& text) const {
    std::ifstream in(shellLog_);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace zelvaro::gnometest
