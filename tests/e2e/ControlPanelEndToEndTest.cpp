// build/zelvaro itself on a private desktop with Openbox and a private session bus, its
// control panel worked from outside: through an XEmbed tray (trayer) and a screen reader's
// view of it (AT-SPI), and through a StatusNotifierItem tray (a watcher on the bus).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {
namespace {

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;
using Environment = std::map<std::string, std::optional<std::string>>;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path scriptPath(const std::string& name) {
    return std::filesystem::path(ZELVARO_TEST_SOURCE_DIR) / "e2e" / "scripts" / name;
}

bool haveProgram(const char* path) { return access(path, X_OK) == 0; }

// A session bus of the test's own, with a private runtime folder: the accessibility bus
// and its socket are then the test's own too, and tests run side by side.
class PrivateSessionBus {
  public:
    PrivateSessionBus(const std::filesystem::path& folder, std::filesystem::path runtime)
        : runtime_(std::move(runtime)) {
        std::filesystem::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
        address_ = "unix:path=" + (runtime_ / "bus").string();
        ChildProcess::Options options;
        options.logFile = folder / "dbus-daemon.log";
        options.environment = {{"XDG_RUNTIME_DIR", runtime_.string()}};
        daemon_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--address=" + address_},
            options);
        ready_ = waitUntil([&] { return std::filesystem::exists(runtime_ / "bus"); });
    }

    bool ready() const { return ready_; }
    const std::string& address() const { return address_; }

  private:
    std::filesystem::path runtime_;
    std::string address_;
    std::unique_ptr<ChildProcess> daemon_;
    bool ready_ = false;
};

class ControlPanelEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* program : {"/usr/bin/python3", "/usr/bin/dbus-daemon", "/usr/bin/trayer",
                                    "/usr/libexec/at-spi-bus-launcher"}) {
            ASSERT_TRUE(haveProgram(program)) << program << " is missing (scripts/packages.txt)";
        }
        desktop_ = std::make_unique<TestDesktop>();
        environment_ = desktop_->environment();
        bus_ = std::make_unique<PrivateSessionBus>(desktop_->logDirectory(),
                                                   *environment_.at("XDG_RUNTIME_DIR"));
        ASSERT_TRUE(bus_->ready());
        environment_["DBUS_SESSION_BUS_ADDRESS"] = bus_->address();
        dataFolder_ =
            std::filesystem::path(*environment_.at("XDG_DATA_HOME")) / "dev.zelvaro.Zelvaro";
        // Services the bus starts on demand (the accessibility bus) need the display.
        ASSERT_EQ(
            runToEnd({"dbus-update-activation-environment", "DISPLAY", "XDG_RUNTIME_DIR", "HOME"}),
            0);
    }

    int runToEnd(const std::vector<std::string>& argv, const std::string& log = "") {
        ChildProcess::Options options;
        options.environment = environment_;
        if (!log.empty()) options.logFile = desktop_->logDirectory() / log;
        ChildProcess process(argv, options);
        return process.wait(std::chrono::milliseconds(60000)).value_or(-1);
    }

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                        const std::string& log, const Environment& extra = {}) {
        ChildProcess::Options options;
        options.environment = environment_;
        for (const auto& [name, value] : extra) options.environment[name] = value;
        options.logFile = desktop_->logDirectory() / log;
        return std::make_unique<ChildProcess>(argv, options);
    }

    std::string log(const std::string& name) const {
        return readFile(desktop_->logDirectory() / name);
    }

    bool waitForLog(const std::string& name, const std::string& line) {
        return waitUntil([&] { return log(name).find(line) != std::string::npos; },
                         std::chrono::milliseconds(20000));
    }

    std::unique_ptr<ChildProcess> startZelvaro() {
        return start({(std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro").string()},
                     "zelvaro.log", {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    }

    // Zelvaro's own windows with this class that are mapped now, in root coordinates; nested
    // ones (the icon inside the tray) included.
    std::vector<Rect> zelvaroWindows(std::optional<Rect> within = std::nullopt) const {
        std::vector<Rect> found;
        collect(desktop_->root(), found);
        if (within) {
            std::erase_if(found, [&](const Rect& r) {
                return r.x < within->x || r.y < within->y ||
                       r.x + r.width > within->x + within->width ||
                       r.y + r.height > within->y + within->height;
            });
        }
        return found;
    }

    // The popup: Zelvaro's top-level window titled "Zelvaro" that is mapped.
    std::optional<Rect> popup() const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop_->root()), nullptr));
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (!isMapped(children[i]) || title(children[i]) != "Zelvaro") continue;
            if (auto rect = rootRect(children[i]); rect && rect->width > 100) return rect;
        }
        return std::nullopt;
    }

    // Where among the root's children, lowest first, the window titled `title` (or the frame
    // holding it) is; -1 when none is mapped.
    int stackingIndexOf(const std::string& title) const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop_->root()), nullptr));
        if (!tree) return -1;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (isMapped(children[i]) && holdsTitle(children[i], title, 3)) return i;
        }
        return -1;
    }

    // No other client holds the pointer or the keyboard: the test can take both.
    bool pointerAndKeyboardFree() const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, desktop_->root(), XCB_EVENT_MASK_BUTTON_PRESS,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr));
        Owned<xcb_grab_keyboard_reply_t> keyboard(
            xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, desktop_->root(), XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        return pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS && keyboard &&
               keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    }

    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<PrivateSessionBus> bus_;
    Environment environment_;
    std::filesystem::path dataFolder_;

  private:
    bool isMapped(xcb_window_t window) const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    std::string property(xcb_window_t window, xcb_atom_t atom) const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom, XCB_ATOM_ANY, 0, 256), nullptr));
        if (!reply) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    }
    std::string title(xcb_window_t window) const { return property(window, XCB_ATOM_WM_NAME); }
    bool holdsTitle(xcb_window_t window, const std::string& wanted, int depth) const {
        if (title(window) == wanted) return true;
        if (depth == 0) return false;
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (holdsTitle(children[i], wanted, depth - 1)) return true;
        }
        return false;
    }
    std::optional<Rect> rootRect(xcb_window_t window) const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        Owned<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, desktop_->root(), 0, 0), nullptr));
        if (!geometry || !origin) return std::nullopt;
        return Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    }
    void collect(xcb_window_t parent, std::vector<Rect>& found) const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t child = children[i];
            if (isMapped(child) && property(child, XCB_ATOM_WM_CLASS).rfind("zelvaro", 0) == 0) {
                if (auto rect = rootRect(child)) found.push_back(*rect);
            }
            collect(child, found);
        }
    }
};

TEST_F(ControlPanelEndToEnd, ALayoutIsMadeFromTheTrayPopupThroughTheAccessibilityBus) {
    // The accessibility bus runs before Zelvaro starts, as in a desktop session.
    ASSERT_EQ(runToEnd({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                       "a11y-address.log"),
              0);
    const Rect trayArea{desktop_->monitorRects().front().width - 100, 0, 100, 24};
    auto tray = start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                       "--width", "100", "--height", "24", "--SetPartialStrut", "true"},
                      "trayer.log");
    auto zelvaro = startZelvaro();
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."))
        << log("zelvaro.log");
    std::vector<Rect> icons;
    ASSERT_TRUE(waitUntil([&] { return !(icons = zelvaroWindows(trayArea)).empty(); },
                          std::chrono::milliseconds(15000)))
        << "the icon never showed in the tray";

    // A left click on the icon opens the popup beside it, on the screen.
    const Rect icon = icons.front();
    std::optional<Rect> shown;
    const auto openPopup = [&] {
        desktop_->movePointer(icon.x + icon.width / 2, icon.y + icon.height / 2);
        desktop_->pressButton(1);
        desktop_->releaseButton(1);
        if (!waitUntil([&] { return (shown = popup()).has_value(); },
                       std::chrono::milliseconds(2000))) {
            // A click within moments of the icon's embedding is sometimes not reported by
            // Qt's XEmbed icon (2 runs in 10 here); a user clicks again, and so does the test.
            std::cout << "The first click on the icon opened nothing; clicking again.\n";
            desktop_->pressButton(1);
            desktop_->releaseButton(1);
        }
        return waitUntil([&] { return (shown = popup()).has_value(); });
    };
    ASSERT_TRUE(openPopup());
    EXPECT_GE(shown->y, icon.y + icon.height) << "under the icon of a top panel";
    EXPECT_LE(shown->x + shown->width, desktop_->monitorRects().front().width) << "on the screen";

    const auto drive = [&](const char* phase) {
        return runToEnd(
            {"/usr/bin/python3", "-W", "ignore", scriptPath("drive_panel.py").string(), phase},
            std::string("driver-") + phase + ".log");
    };
    // What a screen reader reads, as a table of roles and names.
    ASSERT_EQ(drive("roles"), 0) << log("driver-roles.log") << log("zelvaro.log");
    // The about dialog opens over the popup, and its OK button takes a click where it shows.
    ASSERT_EQ(drive("about"), 0) << log("driver-about.log") << log("zelvaro.log");
    EXPECT_TRUE(waitUntil([&] {
        const int about = stackingIndexOf("About Zelvaro");
        return about >= 0 && about > stackingIndexOf("Zelvaro");
    })) << "about "
        << stackingIndexOf("About Zelvaro") << ", popup " << stackingIndexOf("Zelvaro");
    int okX = 0;
    int okY = 0;
    {
        std::istringstream lines(log("driver-about.log"));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("OK at ", 0) == 0) std::istringstream(line.substr(6)) >> okX >> okY;
        }
    }
    ASSERT_GT(okX, 0) << log("driver-about.log");
    const Rect screen = desktop_->monitorRects().front();
    EXPECT_LT(std::abs(okX - screen.width / 2), screen.width / 4) << "on the middle of the monitor";
    desktop_->movePointer(okX, okY);
    desktop_->pressButton(1);
    desktop_->releaseButton(1);
    EXPECT_TRUE(waitUntil([&] { return stackingIndexOf("About Zelvaro") < 0; }))
        << "the click on OK did not close the dialog";
    EXPECT_TRUE(popup().has_value()) << "the popup stays once the dialog is gone";

    ASSERT_EQ(drive("create"), 0) << log("driver-create.log") << log("zelvaro.log");
    // The editor opened on the new layout: the popup gives way, and lets go of the pointer
    // and the keyboard, so that the editor's windows get the clicks.
    EXPECT_TRUE(waitUntil([&] { return !popup().has_value(); })) << "the popup stays open";
    EXPECT_TRUE(pointerAndKeyboardFree());
    // The editor is worked through its bar: New Section, then Save.
    ASSERT_EQ(drive("edit"), 0) << log("driver-edit.log") << log("zelvaro.log");

    // The editor again, with a section dragged over the tray: the tray icon still takes the
    // click that opens the popup, since a section lets clicks through to the desktop's panels.
    ASSERT_TRUE(openPopup());
    ASSERT_EQ(drive("pencil"), 0) << log("driver-pencil.log") << log("zelvaro.log");
    ASSERT_TRUE(waitUntil([&] { return !popup().has_value(); })) << "the popup stays open";
    const auto sections = [&] { return desktop_->mappedTopLevelsTitled("Zelva Editor Section"); };
    ASSERT_TRUE(waitUntil([&] { return sections().size() == 2; })) << log("zelvaro.log");
    const Rect centred = sections().back();
    const Rect overTray{icon.x + icon.width / 2 - 400, 0, centred.width, centred.height};
    desktop_->movePointer(centred.x + 100, centred.y + centred.height / 2 + 50);
    desktop_->pressButton(1);
    for (int step = 0; step < 100; ++step) {
        const Rect top = sections().back();
        const int dx = std::clamp(overTray.x - top.x, -10, 10);
        const int dy = std::clamp(overTray.y - top.y, -10, 10);
        if (dx == 0 && dy == 0) break;
        desktop_->movePointerBy(dx, dy);
        waitUntil([&] { return sections().back() != top; }, std::chrono::milliseconds(500));
    }
    desktop_->releaseButton(1);
    const Rect moved = sections().back();
    ASSERT_TRUE(moved.x <= icon.x && moved.y <= icon.y &&
                moved.x + moved.width >= icon.x + icon.width)
        << "the section " << moved << " does not cover the icon " << icon;
    ASSERT_TRUE(openPopup()) << "the section over the tray icon took its click";
    EXPECT_EQ(drive("choose"), 0) << log("driver-choose.log") << log("zelvaro.log");
    EXPECT_EQ(zelvaro->wait(std::chrono::milliseconds(15000)), 0) << log("zelvaro.log");

    const std::string layouts = readFile(dataFolder_ / "UserLayouts.json");
    const std::string section =
        R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25})";
    EXPECT_NE(layouts.find(R"("Two":[)" + section + ","), std::string::npos) << layouts;
    EXPECT_EQ(layouts.find(R"("Two":[)" + section + "]"), std::string::npos)
        << "Two holds two sections: " << layouts;
    const std::string preferences = readFile(dataFolder_ / "SpaceLayoutPreferences.json");
    EXPECT_NE(preferences.find(R"("Default")"), std::string::npos)
        << "the picker's choice is remembered for the desktop: " << preferences;
}

TEST_F(ControlPanelEndToEnd, AStatusNotifierTrayShowsTheIconAndOpensThePopupAtThePointer) {
    // The watcher is up before Zelvaro, as the desktop's panel is before autostarted programs.
    auto watcher =
        start({"/usr/bin/python3", "-u", scriptPath("sni_watcher.py").string()}, "watcher.log");
    ASSERT_TRUE(waitForLog("watcher.log", "watcher ready")) << log("watcher.log");
    auto zelvaro = startZelvaro();
    ASSERT_TRUE(waitForLog("watcher.log", "registered "))
        << log("watcher.log") << log("zelvaro.log");
    EXPECT_EQ(log("zelvaro.log").find("No system tray is available"), std::string::npos);

    desktop_->movePointer(500, 300);
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."));
    ASSERT_EQ(runToEnd({"/usr/bin/python3", scriptPath("sni_watcher.py").string(), "--activate"},
                       "activate.log"),
              0)
        << log("activate.log");
    std::optional<Rect> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = popup()).has_value(); })) << log("zelvaro.log");
    EXPECT_LE(shown->x, 500);
    EXPECT_GE(shown->x + shown->width, 500) << "centred on the pointer";
    EXPECT_EQ(shown->y, 301) << "just under the pointer, in the screen's upper half";

    // Activating again closes it, as a second click on an icon does.
    ASSERT_EQ(runToEnd({"/usr/bin/python3", scriptPath("sni_watcher.py").string(), "--activate"},
                       "activate.log"),
              0);
    EXPECT_TRUE(waitUntil([&] { return !popup().has_value(); }));
}

// The host does not say where the icon is: the popup opens at the pointer, on the panel that
// holds it, and so beside that panel (its strut), never over it.
TEST_F(ControlPanelEndToEnd, AStatusNotifierPopupOpensBesideThePanelThatHoldsThePointer) {
    auto watcher =
        start({"/usr/bin/python3", "-u", scriptPath("sni_watcher.py").string()}, "watcher.log");
    ASSERT_TRUE(waitForLog("watcher.log", "watcher ready")) << log("watcher.log");
    desktop_->createPanel({0, 0, 1440, 27}, {0, 0, 27, 0, 0, 0, 0, 0, 0, 1439, 0, 0});
    auto zelvaro = startZelvaro();
    ASSERT_TRUE(waitForLog("watcher.log", "registered "))
        << log("watcher.log") << log("zelvaro.log");
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."));

    desktop_->movePointer(500, 13);
    ASSERT_EQ(runToEnd({"/usr/bin/python3", scriptPath("sni_watcher.py").string(), "--activate"},
                       "activate.log"),
              0)
        << log("activate.log");
    std::optional<Rect> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = popup()).has_value(); })) << log("zelvaro.log");
    EXPECT_EQ(shown->y, 27) << "just under the panel";
    EXPECT_LE(shown->x, 500);
    EXPECT_GE(shown->x + shown->width, 500) << "centred on the pointer";
}

// A layout made from a template through the panel window, as a screen reader user makes it:
// the template picked by its item's action, Return on the picker; the file holds the
// template's sections and the editor opens on them.
TEST_F(ControlPanelEndToEnd, ALayoutIsMadeFromATemplateThroughTheAccessibilityBus) {
    ASSERT_EQ(runToEnd({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                       "a11y-address.log"),
              0);
    // No tray: the panel window opens by itself.
    auto zelvaro = startZelvaro();
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."))
        << log("zelvaro.log");
    ASSERT_EQ(runToEnd({"/usr/bin/python3", "-W", "ignore", scriptPath("drive_panel.py").string(),
                        "template"},
                       "driver-template.log"),
              0)
        << log("driver-template.log") << log("zelvaro.log");

    // Top row first, left to right: the numbers read as the sections lie.
    const std::string grid =
        R"("Grid":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.0,"yPercentage":0.5},)"
        R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.5},)"
        R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.0,"yPercentage":0.0},)"
        R"({"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.5,"yPercentage":0.0}])";
    EXPECT_NE(readFile(dataFolder_ / "UserLayouts.json").find(grid), std::string::npos)
        << readFile(dataFolder_ / "UserLayouts.json");
    const auto sections = [&] { return desktop_->mappedTopLevelsTitled("Zelva Editor Section"); };
    EXPECT_TRUE(waitUntil([&] { return sections().size() == 4; })) << log("zelvaro.log");
}

// A German session reads Zelvaro's panel in German, with no German locale generated for the C
// library (Qt reads LANG and LANGUAGE itself); the console lines stay English for scripts.
TEST_F(ControlPanelEndToEnd, AGermanSessionReadsThePanelInGerman) {
    ASSERT_EQ(runToEnd({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                       "a11y-address.log"),
              0);
    // No tray: the panel window opens by itself.
    auto zelvaro =
        start({(std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro").string()}, "zelvaro.log",
              {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
               {"LANG", "de_DE.UTF-8"},
               {"LANGUAGE", "de"},
               {"LC_ALL", std::nullopt},
               {"LC_MESSAGES", std::nullopt}});
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."))
        << log("zelvaro.log");
    EXPECT_EQ(runToEnd({"/usr/bin/python3", "-W", "ignore", scriptPath("drive_panel.py").string(),
                        "german"},
                       "driver-german.log"),
              0)
        << log("driver-german.log") << log("zelvaro.log");
    EXPECT_EQ(zelvaro->wait(std::chrono::milliseconds(15000)), 0) << log("zelvaro.log");
}

// A watcher without a host, and no XEmbed tray: no tray shows the icon, so Zelvaro behaves
// as without a tray (its panel window opens) and no stray icon window appears.
TEST_F(ControlPanelEndToEnd, WhereNeitherTrayProtocolHasAHostOnlyThePanelWindowShows) {
    auto watcher =
        start({"/usr/bin/python3", "-u", scriptPath("sni_watcher.py").string(), "--no-host"},
              "watcher.log");
    ASSERT_TRUE(waitForLog("watcher.log", "watcher ready")) << log("watcher.log");
    auto zelvaro = startZelvaro();
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."));
    // The panel window, framed by the window manager: the largest of Zelvaro's windows.
    std::optional<Rect> panel;
    const auto panelShown = [&] {
        for (const Rect& window : zelvaroWindows()) {
            if (window.width > 200 && window.height > 200) panel = window;
        }
        return panel.has_value();
    };
    ASSERT_TRUE(waitUntil(panelShown)) << "the panel window did not open\n" << log("zelvaro.log");
    // Everything of Zelvaro's on the screen lies in the panel window.
    for (const Rect& window : zelvaroWindows()) {
        EXPECT_TRUE(window.x >= panel->x && window.y >= panel->y &&
                    window.x + window.width <= panel->x + panel->width &&
                    window.y + window.height <= panel->y + panel->height)
            << "a stray window at " << window << ", the panel at " << *panel;
    }
}

// Started without a tray, Zelvaro opens its panel window; a tray that starts later shows the
// icon, and the panel window closes: never two panels.
TEST_F(ControlPanelEndToEnd, ATrayStartedLaterTakesOverFromThePanelWindow) {
    auto zelvaro = startZelvaro();
    ASSERT_TRUE(waitForLog("zelvaro.log", "All apps are being observed for window movement."));
    const auto panelWindowShown = [&] {
        const std::vector<Rect> windows = zelvaroWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [](const Rect& r) { return r.width > 200 && r.height > 200; });
    };
    ASSERT_TRUE(waitUntil(panelWindowShown)) << "no panel window\n" << log("zelvaro.log");

    const Rect trayArea{desktop_->monitorRects().front().width - 100, 0, 100, 24};
    auto tray = start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                       "--width", "100", "--height", "24"},
                      "trayer.log");
    EXPECT_TRUE(waitUntil([&] { return !zelvaroWindows(trayArea).empty(); },
                          std::chrono::milliseconds(15000)))
        << "the icon never showed in the tray";
    EXPECT_TRUE(waitUntil([&] { return !panelWindowShown(); })) << "the panel window stays open";
}

}  // namespace
}  // namespace zelvaro::e2e
