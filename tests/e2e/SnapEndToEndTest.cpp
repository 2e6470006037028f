// build/zelvaro itself, as a separate process on a private desktop with Openbox: a window
// dragged with Control held snaps into the section under the pointer, gets its old size back
// when dragged away, and the overlay follows the modifier key during a drag, the pointer
// across monitors and desktop switches. Control alone shows nothing.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness/HintedClient.h"
#include "e2e/harness/TestDesktop.h"
#include "platform/x11/XcbReply.h"

namespace zelvaro::e2e {
namespace {

constexpr std::uint32_t keyControlL = 0xffe3;
constexpr std::uint32_t keyShiftL = 0xffe1;

std::filesystem::path programPath() {
    return std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro";
}

// Zelvaro running on a test desktop with its own data folder; its output goes to a log.
class RunningZelvaro {
  public:
    // `dataFiles` are written to the data folder before the start: file name to content.
    // `settings`, when not empty, is written as the settings file.
    explicit RunningZelvaro(TestDesktop& desktop,
                            const std::map<std::string, std::string>& dataFiles = {},
                            const std::string& settings = {},
                            const std::map<std::string, std::string>& environment = {})
        : desktop_(desktop) {
        log_ = desktop.logDirectory() / "zelvaro.log";
        const std::filesystem::path data = desktop.logDirectory() / "data";
        std::filesystem::create_directories(data / ZELVARO_APP_ID);
        for (const auto& [name, content] : dataFiles) {
            std::ofstream(data / ZELVARO_APP_ID / name) << content;
        }
        if (!settings.empty()) {
            const std::filesystem::path config = desktop.logDirectory() / "config" / ZELVARO_APP_ID;
            std::filesystem::create_directories(config);
            std::ofstream(config / "Settings.json") << settings;
        }
        ChildProcess::Options options;
        options.logFile = log_.string();
        // Its own settings too: never the settings of whoever runs the tests.
        options.environment = {{"DISPLAY", desktop.display()},
                               {"XDG_DATA_HOME", data.string()},
                               {"XDG_CONFIG_HOME", (desktop.logDirectory() / "config").string()},
                               {"QT_QPA_PLATFORM", "xcb"}};
        for (const auto& [name, value] : environment) options.environment[name] = value;
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{programPath().string()},
                                                  options);
    }

    std::string output() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool waitForOutput(const std::string& line) {
        return waitUntil([&] { return output().find(line) != std::string::npos; },
                         std::chrono::milliseconds(15000));
    }

    // Windows of Zelvaro's own that are mapped now and carry this title.
    int mappedWindowsTitled(const std::string& title) const {
        return static_cast<int>(mappedRectsTitled(title).size());
    }

    // Where those windows are, in root coordinates.
    std::vector<Rect> mappedRectsTitled(const std::string& title) const {
        return desktop_.mappedTopLevelsTitled(title);
    }

  private:
    TestDesktop& desktop_;
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> process_;
};

struct PointerPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

PointerPosition pointerOf(TestDesktop& desktop) {
    xcb_connection_t* c = desktop.connection();
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, desktop.root()), nullptr));
    if (!reply) return {};
    return {reply->root_x, reply->root_y};
}

// Moves the pointer, with the button held, to (x, y) in steps of at most `step` pixels.
void dragPointerTo(TestDesktop& desktop, std::int32_t x, std::int32_t y, std::int32_t step = 12) {
    for (int guard = 0; guard < 1000; ++guard) {
        const PointerPosition now = pointerOf(desktop);
        const std::int32_t dx = std::clamp(x - now.x, -step, step);
        const std::int32_t dy = std::clamp(y - now.y, -step, step);
        if (dx == 0 && dy == 0) return;
        desktop.movePointerBy(dx, dy);
    }
}

// Counts the maps of Zelvaro's windows of one title, from the server's own MapNotify events
// on a connection of its own. Zelvaro handles its X events in order, so once the map of a
// later action has arrived here, every map an earlier action caused has arrived before it.
class MapCounter {
  public:
    MapCounter(const std::string& display, std::string title) : title_(std::move(title)) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~MapCounter() { xcb_disconnect(connection_); }
    MapCounter(const MapCounter&) = delete;
    MapCounter& operator=(const MapCounter&) = delete;

    // Maps seen so far.
    int maps() {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (titleOf(map->window) == title_) ++maps_;
        }
        return maps_;
    }

  private:
    std::string titleOf(xcb_window_t window) {
        XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr));
        if (!name) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                           xcb_get_property_value_length(name.get()));
    }

    std::string title_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int maps_ = 0;
};

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class SnapEndToEnd : public ::testing::Test {
  protected:
    void start(const TestDesktop::Options& options,
               const std::map<std::string, std::string>& dataFiles = {}, bool composited = false,
               const std::string& settings = {},
               const std::map<std::string, std::string>& environment = {}) {
        desktop_ = std::make_unique<TestDesktop>(options);
        if (composited) {
            compositor_ = std::make_unique<ChildProcess>(
                std::vector<std::string>{"xcompmgr"},
                ChildProcess::Options{
                    .environment = {{"DISPLAY", desktop_->display()}},
                    .logFile = (desktop_->logDirectory() / "xcompmgr.log").string()});
            ASSERT_TRUE(waitUntil([&] {
                xcb_connection_t* c = desktop_->connection();
                XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
                    c, xcb_get_selection_owner(c, desktop_->atom("_NET_WM_CM_S0")), nullptr));
                return owner && owner->owner != XCB_WINDOW_NONE;
            }));
        }
        zelvaro_ = std::make_unique<RunningZelvaro>(*desktop_, dataFiles, settings, environment);
        ASSERT_TRUE(zelvaro_->waitForOutput("All apps are being observed for window movement."))
            << zelvaro_->output();
    }

    // Drags the window by its title bar to (x, y), presses Control there (the overlay shows
    // on the screen under the pointer), and releases the button. Control stays down: a key
    // released at once may reach Zelvaro before the button, since the window manager's grab
    // holds pointer events back until it has seen them; tests release it after the snap.
    // `nudge` is the direction of the last two steps, that of the drag: a reversal can count
    // as a shake.
    void snapWithControl(const TestWindow& window, std::int32_t x, std::int32_t y,
                         std::int32_t nudge = 1) {
        // The title bar is grabbed in its middle, and the frame keeps that offset from the
        // pointer while it follows; wait until it has caught up with the last motion.
        const Rect start = desktop_->outerFrame(window.client).value_or(Rect{});
        const auto extents =
            desktop_->property32(window.client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        ASSERT_EQ(extents.size(), 4u);
        const std::int32_t grabX = start.width / 2;
        const std::int32_t grabY = static_cast<std::int32_t>(extents[2]) / 2;
        ASSERT_TRUE(desktop_->beginTitleBarDrag(window));
        dragPointerTo(*desktop_, x, y);
        ASSERT_TRUE(waitUntil([&] {
            const auto now = desktop_->outerFrame(window.client);
            return now && now->x == x - grabX && now->y == y - grabY;
        })) << "the frame did not follow the pointer: "
            << desktop_->outerFrame(window.client).value_or(Rect{});
        desktop_->pressKey(keyControlL);
        ASSERT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 1; }))
            << "the overlay did not appear\n"
            << zelvaro_->output();
        // A move with the overlay shown tells Zelvaro which section is under the pointer.
        // Waiting for the frame to follow puts that move ahead of the release in the order
        // in which Zelvaro receives its events. Every move of the drag goes the same way: a
        // reversal can count as a shake, which would hide the overlay again.
        ASSERT_TRUE(desktop_->dragStep(window, nudge, 0));
        ASSERT_TRUE(desktop_->dragStep(window, nudge, 0));
        desktop_->releaseButton(1);
    }

    // Presses Control during the drag in progress until the overlay shows (bounded): a press
    // that reaches the server before Zelvaro's key monitor is installed is not seen.
    bool pressControlUntilShown(int sections) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            desktop_->pressKey(keyControlL);
            if (waitUntil(
                    [&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == sections; },
                    std::chrono::milliseconds(1000))) {
                return true;
            }
            desktop_->releaseKey(keyControlL);
        }
        return false;
    }

    // The colour of one root pixel now.
    std::uint32_t pixelAt(std::int32_t x, std::int32_t y) const {
        xcb_connection_t* c = desktop_->connection();
        XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, desktop_->root(), static_cast<int16_t>(x),
                          static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < 4) return 0;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
        return pixel & 0xffffff;
    }

    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<ChildProcess> compositor_;  // ends after Zelvaro: declared before it
    std::unique_ptr<RunningZelvaro> zelvaro_;
};

TEST_F(SnapEndToEnd, SnapsIntoTheSectionAndGivesTheSizeBackWhenDraggedAway) {
    start({});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const Rect before = *desktop_->outerFrame(logo.client);

    // The default section is the middle quarter of the 1440x900 screen.
    snapWithControl(logo, 720, 450);
    const Rect section{360, 225, 720, 450};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));

    desktop_->releaseKey(keyControlL);

    // Dragged away, it gets its old size back at the first move, with the pointer where it
    // grabbed the title bar: its middle.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    ASSERT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->width == before.width && now->height == before.height;
    })) << "outer frame "
        << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    const PointerPosition pointer = pointerOf(*desktop_);
    const Rect after = *desktop_->outerFrame(logo.client);
    desktop_->releaseButton(1);
    EXPECT_NEAR(double(pointer.x - after.x) / after.width, 0.5, 0.02)
        << "pointer " << pointer.x << ", frame " << after;
    // The diagnostic logs are off unless turned up.
    EXPECT_EQ(zelvaro_->output().find("zelvaro.engine"), std::string::npos) << zelvaro_->output();
}

// With the diagnostic logs turned up, a drag tells what it decided and what it asked of the
// window manager; the console lines stay as they are.
TEST_F(SnapEndToEnd, TheDiagnosticLogsTellADragsDecisions) {
    start({}, {}, false, {}, {{"QT_LOGGING_RULES", "zelvaro.*.debug=true"}});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const Rect before = *desktop_->outerFrame(logo.client);
    snapWithControl(logo, 720, 450);
    const Rect section{360, 225, 720, 450};
    ASSERT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    ASSERT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->width == before.width && now->height == before.height;
    })) << zelvaro_->output();
    desktop_->releaseButton(1);

    for (const char* line : {
             "zelvaro.overlay: showing the overlay of the layout \"Default\"",
             "zelvaro.engine: pointer over section 1",
             ": section 1, the pointer in its centre box, centres first",
             "into section 1: asked ",
             "zelvaro.x11: window ",
             "zelvaro.overlay: hiding the overlay",
             "dragged out of its section: back to its size ",
         }) {
        EXPECT_TRUE(zelvaro_->waitForOutput(line)) << line << "\n" << zelvaro_->output();
    }
    EXPECT_NE(zelvaro_->output().find("All apps are being observed for window movement.\n"),
              std::string::npos);
}

// Dropped with its corner where the section's is, the window is only resized: the window
// manager reports no move for it, and the next drag's first move gives the size back.
TEST_F(SnapEndToEnd, ASnapThatOnlyResizesLeavesTheNextDragItsFirstMove) {
    start({}, {{"UserLayouts.json",
                R"({"Default":[{"widthPercentage":1,"heightPercentage":1,"xPercentage":0,)"
                R"("yPercentage":0}]})"}});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const Rect before = *desktop_->outerFrame(logo.client);
    const auto extents = desktop_->property32(logo.client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    // The frame follows the pointer at the grab's offset; the two last steps go left by one,
    // so it is dropped at (0, 0).
    snapWithControl(logo, before.width / 2 + 2, static_cast<std::int32_t>(extents[2]) / 2, -1);
    const Rect whole{0, 0, 1440, 900};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == whole; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));
    desktop_->releaseKey(keyControlL);

    // The drag's first move is the only one: the window manager moves the frame once.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    EXPECT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->width == before.width && now->height == before.height;
    })) << "outer frame "
        << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    desktop_->releaseButton(1);
}

TEST_F(SnapEndToEnd, SnapsOnTheSecondOfTwoMonitorsOfDifferentHeights) {
    start({.monitors = TestDesktop::twoMonitors()});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    // The right monitor is 1920x1080 at root (1440, 0): its middle quarter.
    snapWithControl(logo, 1440 + 960, 540);
    const Rect section{1440 + 480, 270, 960, 540};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
}

TEST_F(SnapEndToEnd, ControlAloneMapsNoOverlayWindow) {
    start({});
    MapCounter sectionMaps(desktop_->display(), "Zelva Section");
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    // Control during a drag shows the overlay: the key monitor is live from here on.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    ASSERT_TRUE(pressControlUntilShown(1)) << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    ASSERT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));
    desktop_->releaseButton(1);
    const int mapsOfTheDrag = sectionMaps.maps();
    EXPECT_GE(mapsOfTheDrag, 1);

    // Control alone, as in Ctrl+C, a few times, and with the pointer elsewhere.
    for (int press = 0; press < 3; ++press) {
        desktop_->movePointer(300 + 200 * press, 600);
        desktop_->pressKey(keyControlL);
        desktop_->releaseKey(keyControlL);
    }

    // A last Control-drag: its map arrives after any map the presses alone would have made.
    // Right after a release Zelvaro believes a held button only after a moment, or once it
    // has seen it up; the drag goes on until the overlay shows.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    desktop_->pressKey(keyControlL);
    ASSERT_TRUE(waitUntil([&] {
        if (sectionMaps.maps() > mapsOfTheDrag) return true;
        desktop_->dragStep(logo, 1, 0);
        return false;
    })) << zelvaro_->output();
    EXPECT_EQ(sectionMaps.maps(), mapsOfTheDrag + 1) << "Control alone mapped an overlay";

    // A desktop switch during the drag takes the overlay away.
    desktop_->switchDesktop(1);
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }))
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    desktop_->releaseButton(1);
}

TEST_F(SnapEndToEnd, ADragFromTheLeftMonitorSnapsOnTheRightOne) {
    start({.monitors = TestDesktop::twoMonitors()});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const Rect left{0, 0, 1440, 900};
    const Rect right{1440, 0, 1920, 1080};

    // The title bar is grabbed in its middle; the frame keeps that offset from the pointer.
    const Rect start = *desktop_->outerFrame(logo.client);
    const auto extents = desktop_->property32(logo.client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    const std::int32_t grabX = start.width / 2;
    const std::int32_t grabY = static_cast<std::int32_t>(extents[2]) / 2;

    // Control pressed on the left monitor, during the drag.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    dragPointerTo(*desktop_, 500, 300);
    ASSERT_TRUE(pressControlUntilShown(1)) << zelvaro_->output();
    ASSERT_TRUE(inside(zelvaro_->mappedRectsTitled("Zelva Section").front(), left));

    // Over the right monitor's section, its middle quarter, the overlay follows.
    dragPointerTo(*desktop_, 1440 + 960, 540);
    ASSERT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(logo.client);
        return now && now->x == 1440 + 960 - grabX && now->y == 540 - grabY;
    })) << "the frame did not follow the pointer: "
        << desktop_->outerFrame(logo.client).value_or(Rect{});
    ASSERT_TRUE(waitUntil([&] {
        const auto rects = zelvaro_->mappedRectsTitled("Zelva Section");
        return rects.size() == 1 && inside(rects.front(), right);
    })) << zelvaro_->output();
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
    desktop_->releaseButton(1);

    const Rect section{1440 + 480, 270, 960, 540};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));
    desktop_->releaseKey(keyControlL);
}

TEST_F(SnapEndToEnd, AMonitorSetAnewDuringADragReLaysTheOverlayAndTheDropPlacesByIt) {
    start({.monitors = {{"first", {0, 0, 1440, 900}}}});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    dragPointerTo(*desktop_, 700, 400);
    ASSERT_TRUE(pressControlUntilShown(1)) << zelvaro_->output();
    // The default section: the middle quarter of the monitor.
    ASSERT_EQ(zelvaro_->mappedRectsTitled("Zelva Section"),
              (std::vector<Rect>{{360, 225, 720, 450}}));

    // Removed and set again, smaller, with the button still held.
    desktop_->setMonitors({{"second", {0, 0, 1000, 700}}});
    const Rect section{250, 175, 500, 350};
    EXPECT_TRUE(waitUntil([&] {
        return zelvaro_->mappedRectsTitled("Zelva Section") == std::vector<Rect>{section};
    })) << "the overlay was not laid out again: "
        << testing::PrintToString(zelvaro_->mappedRectsTitled("Zelva Section")) << " on "
        << testing::PrintToString(desktop_->monitorRects()) << "\n"
        << zelvaro_->output();
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
    desktop_->releaseButton(1);
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));
    desktop_->releaseKey(keyControlL);
}

TEST_F(SnapEndToEnd, APlainDragThenAControlDragTheOtherWaySnaps) {
    start({});
    // Another window for the plain drag: a press where the last release was would be a
    // double click on the title bar.
    const TestWindow other = desktop_->startClient({"xlogo", "-geometry", "200x150+100+600"});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+900+500"});
    ASSERT_NE(other.client, XCB_WINDOW_NONE);
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    // A plain drag to the right, dropped: its samples must not meet the next drag's.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(other));
    const Rect before = *desktop_->outerFrame(other.client);
    const PointerPosition grabbed = pointerOf(*desktop_);
    dragPointerTo(*desktop_, grabbed.x + 240, grabbed.y);
    ASSERT_TRUE(waitUntil([&] {
        const auto now = desktop_->outerFrame(other.client);
        return now && now->x == before.x + 240;
    }));
    desktop_->releaseButton(1);

    // At once, a Control-drag to the left, onto the middle section.
    snapWithControl(logo, 720, 450, -1);
    const Rect section{360, 225, 720, 450};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << "outer frame " << *desktop_->outerFrame(logo.client) << "\n"
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
}

TEST_F(SnapEndToEnd, WithALayoutPerMonitorTheReleaseHidesWhateverIsShown) {
    start({.monitors = TestDesktop::twoMonitors()},
          {{"UserLayouts.json",
            R"({"Default":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,)"
            R"("yPercentage":0.25}],"Halves":[{"widthPercentage":0.5,"heightPercentage":1,)"
            R"("xPercentage":0,"yPercentage":0},{"widthPercentage":0.5,"heightPercentage":1,)"
            R"("xPercentage":0.5,"yPercentage":0}]})"},
           {"SpaceLayoutPreferences.json",
            R"([{"screen":0,"space":0},"Halves",{"screen":1,"space":0},"Default"])"}});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    dragPointerTo(*desktop_, 700, 450);
    // The left monitor's layout: two halves.
    ASSERT_TRUE(pressControlUntilShown(2)) << zelvaro_->output();
    // On the right monitor, its own layout of one section, and nothing of the other.
    dragPointerTo(*desktop_, 1440 + 300, 450);
    ASSERT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 1; }))
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    EXPECT_TRUE(waitUntil([&] {
        return zelvaro_->mappedWindowsTitled("Zelva Section") == 0 &&
               zelvaro_->mappedWindowsTitled("Zelva Layout") == 0;
    })) << zelvaro_->output();
    desktop_->releaseButton(1);
}

TEST_F(SnapEndToEnd, TheHoveredSectionIsDrawnBrighter) {
    start(
        {},
        {{"UserLayouts.json",
          R"({"Thirds":[)"
          R"({"widthPercentage":0.3,"heightPercentage":0.8,"xPercentage":0.025,"yPercentage":0.1},)"
          R"({"widthPercentage":0.3,"heightPercentage":0.8,"xPercentage":0.35,"yPercentage":0.1},)"
          R"({"widthPercentage":0.3,"heightPercentage":0.8,"xPercentage":0.675,"yPercentage":0.1}]})"}},
        /*composited=*/true);
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    // Over the upper part of the middle column: the window hangs below the pointer.
    dragPointerTo(*desktop_, 720, 200);
    ASSERT_TRUE(pressControlUntilShown(3)) << zelvaro_->output();
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));

    // Low in each column, below the dragged window, over the bare desktop: the middle one
    // brighter than the others once the compositor has drawn the sections.
    const std::int32_t y = 780;
    const std::uint32_t bare = pixelAt(10, y);
    EXPECT_TRUE(waitUntil([&] {
        return pixelAt(160, y) != bare && pixelAt(1280, y) != bare && pixelAt(720, y) != bare &&
               pixelAt(720, y) != pixelAt(160, y);
    })) << std::hex
        << pixelAt(720, y) << " " << pixelAt(160, y) << " " << bare << "\n"
        << zelvaro_->output();
    EXPECT_EQ(pixelAt(160, y), pixelAt(1280, y)) << "the other two are drawn alike";

    const auto folder = std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(desktop_->run({"import", "-display", desktop_->display(), "-window", "root",
                             (folder / "overlay-hovered.png").string()}),
              0);
    desktop_->releaseKey(keyControlL);
    desktop_->releaseButton(1);
}

// A grid of `columns` x `rows` equal sections, as a layout file's text.
std::string gridLayout(const std::string& name, int columns, int rows) {
    std::ostringstream text;
    text << std::setprecision(17) << "{\"" << name << "\":[";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (row + column > 0) text << ",";
            text << "{\"widthPercentage\":" << 1.0 / columns
                 << ",\"heightPercentage\":" << 1.0 / rows
                 << ",\"xPercentage\":" << double(column) / columns
                 << ",\"yPercentage\":" << double(row) / rows << "}";
        }
    }
    text << "]}";
    return text.str();
}

// At a real mouse's rate, one report every 8 ms, the last report crosses into the target
// section and the button goes up at once: the window manager's move for that report may
// reach Zelvaro after the release. The section under the release point is the one.
TEST_F(SnapEndToEnd, AtAMousesRateTheSectionUnderTheReleasePointIsTheOne) {
    // Twelve sections of 360 x 300: four columns, three rows. No shake: the rounds turn.
    start({}, {{"UserLayouts.json", gridLayout("Grid", 4, 3)}}, false, R"({"shakeToSnap":false})");
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "200x150+80+380"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    constexpr int rounds = 30;
    constexpr std::int32_t reportStep = 9;
    constexpr int reports = 6;
    const auto reportPeriod = std::chrono::milliseconds(8);
    std::vector<std::string> misses;
    for (int round = 0; round < rounds; ++round) {
        // Across each vertical edge between columns, both ways, in each row.
        const std::int32_t edge = 360 * (1 + round % 3);
        const std::int32_t direction = (round / 3) % 2 == 0 ? 1 : -1;
        const std::int32_t row = (round / 6) % 3;
        const std::int32_t y = row * 300 + 150;
        // The last of the reports lands 4 px past the edge, the one before 5 px short of it.
        const std::int32_t startX = edge - direction * (reports * reportStep - 4);
        const std::int32_t column = edge / 360 - (direction > 0 ? 0 : 1);
        const Rect target{column * 360, row * 300, 360, 300};

        ASSERT_TRUE(desktop_->beginTitleBarDrag(logo)) << "round " << round;
        dragPointerTo(*desktop_, startX, y);
        ASSERT_TRUE(pressControlUntilShown(12)) << "round " << round << "\n" << zelvaro_->output();
        // The device's report rate, not a wait for anything: the reports do not wait for the
        // window manager, as a mouse does not.
        auto due = std::chrono::steady_clock::now();
        for (int report = 0; report < reports; ++report) {
            std::this_thread::sleep_until(due);
            desktop_->movePointerBy(direction * reportStep, 0);
            due += reportPeriod;
        }
        desktop_->releaseButton(1);
        const PointerPosition released = pointerOf(*desktop_);
        ASSERT_EQ(released.x, edge + direction * 4);

        // Snapped somewhere: the window has a section's size and the overlay is gone.
        const bool snapped = waitUntil([&] {
            const auto now = desktop_->outerFrame(logo.client);
            return now && now->width == 360 && now->height == 300 &&
                   zelvaro_->mappedWindowsTitled("Zelva Section") == 0;
        });
        desktop_->releaseKey(keyControlL);
        ASSERT_TRUE(snapped) << "round " << round << ": outer frame "
                             << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
                             << zelvaro_->output();
        const Rect landed = *desktop_->outerFrame(logo.client);
        if (landed != target) {
            std::ostringstream miss;
            miss << "round " << round << ": released at " << released.x << "," << released.y
                 << ", landed in " << landed << ", not " << target;
            misses.push_back(miss.str());
        }
    }
    EXPECT_TRUE(misses.empty()) << misses.size() << " of " << rounds << " rounds missed:\n"
                                << testing::PrintToString(misses);
}

// Shift pressed as well during a Control-drag spans the sections from the one hovered then
// to the one under the pointer: both are drawn brighter and the window fills their box.
TEST_F(SnapEndToEnd, ShiftSpansTheSectionsFromWhereItWentDownToThePointer) {
    start({}, {{"UserLayouts.json", gridLayout("Thirds", 3, 1)}}, /*composited=*/true,
          R"({"shakeToSnap":false})", {{"QT_LOGGING_RULES", "zelvaro.engine.debug=true"}});
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    const PointerPosition grabbed = pointerOf(*desktop_);
    const Rect grabbedFrame = *desktop_->outerFrame(logo.client);
    // Each drag step waits for the frame to follow the pointer: the moves then reach Zelvaro
    // ahead of the key and the release.
    const auto dragTo = [&](std::int32_t x, std::int32_t y) {
        dragPointerTo(*desktop_, x, y);
        return waitUntil([&] {
            const auto now = desktop_->outerFrame(logo.client);
            return now && now->x - grabbedFrame.x == x - grabbed.x &&
                   now->y - grabbedFrame.y == y - grabbed.y;
        });
    };
    // High in the first column: the window hangs below the pointer.
    ASSERT_TRUE(dragTo(240, 200));
    ASSERT_TRUE(pressControlUntilShown(3)) << zelvaro_->output();
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
    // The key reaches Zelvaro on another connection than the moves: seen before the next.
    desktop_->pressKey(keyShiftL);
    ASSERT_TRUE(zelvaro_->waitForOutput("zelvaro.engine: spanning from section 1"))
        << zelvaro_->output();
    ASSERT_TRUE(dragTo(720, 200));
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));

    // Low in each column, below the dragged window and beside the panel (no tray here):
    // the first two alike and brighter than the third.
    const std::int32_t y = 780;
    EXPECT_TRUE(waitUntil([&] {
        return pixelAt(240, y) == pixelAt(520, y) && pixelAt(520, y) != pixelAt(1200, y);
    })) << std::hex
        << pixelAt(240, y) << " " << pixelAt(520, y) << " " << pixelAt(1200, y) << "\n"
        << zelvaro_->output();
    const auto folder = std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(desktop_->run({"import", "-display", desktop_->display(), "-window", "root",
                             (folder / "overlay-spanned.png").string()}),
              0);

    desktop_->releaseButton(1);
    const Rect firstTwoColumns{0, 0, 960, 900};
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == firstTwoColumns; }))
        << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
        << zelvaro_->output();
    EXPECT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));
    desktop_->releaseKey(keyShiftL);
    desktop_->releaseKey(keyControlL);
}

// Sections lie in the work area: a panel's strut is left out, followed as the panel appears
// and moves, in the overlay as in the snapped window.
// A terminal of an excluded application dragged with Control shows no overlay and stays as
// it is, between two drags of a logo that show it.
TEST_F(SnapEndToEnd, AnExcludedApplicationsWindowShowsNoOverlayAndIsNotSnapped) {
    start({}, {}, false, R"({"excludedApplications":["XTerm"]})");
    MapCounter sectionMaps(desktop_->display(), "Zelva Section");
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+80+80"});
    // Clear of the section, where the snapped logo would cover its title bar.
    const TestWindow terminal = desktop_->startClient({"xterm", "-geometry", "40x10+1100+700"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    ASSERT_NE(terminal.client, XCB_WINDOW_NONE);

    // The logo snaps: the key monitor is live from here on.
    snapWithControl(logo, 720, 450);
    const Rect section{360, 225, 720, 450};
    ASSERT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == section; }))
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    ASSERT_TRUE(waitUntil([&] { return zelvaro_->mappedWindowsTitled("Zelva Section") == 0; }));
    const int mapsBefore = sectionMaps.maps();

    const Rect before = *desktop_->outerFrame(terminal.client);
    ASSERT_TRUE(desktop_->beginTitleBarDrag(terminal));
    dragPointerTo(*desktop_, 720, 450);
    desktop_->pressKey(keyControlL);
    ASSERT_TRUE(desktop_->dragStep(terminal, 1, 0));
    ASSERT_TRUE(desktop_->dragStep(terminal, 1, 0));
    desktop_->releaseButton(1);
    desktop_->releaseKey(keyControlL);

    // The logo's next overlay maps after anything the terminal's drag made.
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    ASSERT_TRUE(pressControlUntilShown(1)) << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
    desktop_->releaseButton(1);
    EXPECT_EQ(sectionMaps.maps(), mapsBefore + 1) << "the terminal's drag showed the overlay";
    const Rect after = *desktop_->outerFrame(terminal.client);
    EXPECT_EQ(after.width, before.width) << after;
    EXPECT_EQ(after.height, before.height) << after;
    EXPECT_NE(after.x, before.x) << "the terminal was dragged";
}

// A terminal dropped into the right half: the next terminal opens there too, with the option
// on; with it off it stays where it opened.
TEST_F(SnapEndToEnd, ANewWindowGoesWhereItsApplicationWasLastDroppedWhenAsked) {
    const Rect rightHalf{720, 0, 720, 900};
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        start({}, {{"UserLayouts.json", gridLayout("Halves", 2, 1)}}, false,
              on ? R"({"putNewWindowsWhereLastSnapped":true})" : "");
        const TestWindow first = desktop_->startClient({"xterm", "-geometry", "40x10+80+80"});
        ASSERT_NE(first.client, XCB_WINDOW_NONE);
        ASSERT_TRUE(desktop_->beginTitleBarDrag(first));
        dragPointerTo(*desktop_, 1080, 450);
        ASSERT_TRUE(pressControlUntilShown(2)) << zelvaro_->output();
        ASSERT_TRUE(desktop_->dragStep(first, 1, 0));
        ASSERT_TRUE(desktop_->dragStep(first, 1, 0));
        desktop_->releaseButton(1);
        // A terminal takes whole character cells: it lies inside the section, most of it.
        ASSERT_TRUE(waitUntil([&] {
            const auto frame = desktop_->outerFrame(first.client);
            return frame && inside(*frame, rightHalf) && frame->width > rightHalf.width / 2;
        })) << zelvaro_->output();
        desktop_->releaseKey(keyControlL);
        const Rect snapped = *desktop_->outerFrame(first.client);

        const TestWindow second = desktop_->startClient({"xterm", "-geometry", "40x10+80+80"});
        ASSERT_NE(second.client, XCB_WINDOW_NONE);
        if (on) {
            EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(second.client) == snapped; }))
                << desktop_->outerFrame(second.client).value_or(Rect{}) << "\n"
                << zelvaro_->output();
            continue;
        }
        // A logo snapped after it: whatever Zelvaro asked for the terminal came before.
        const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+300+500"});
        ASSERT_NE(logo.client, XCB_WINDOW_NONE);
        ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
        dragPointerTo(*desktop_, 360, 450);
        ASSERT_TRUE(pressControlUntilShown(2)) << zelvaro_->output();
        ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
        ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
        desktop_->releaseButton(1);
        ASSERT_TRUE(waitUntil([&] {
            return desktop_->outerFrame(logo.client) == Rect{0, 0, 720, 900};
        })) << zelvaro_->output();
        desktop_->releaseKey(keyControlL);
        const Rect opened = *desktop_->outerFrame(second.client);
        EXPECT_NE(opened, snapped);
        EXPECT_LT(opened.width, rightHalf.width / 2) << opened;
    }
}

TEST_F(SnapEndToEnd, SectionsLieInTheWorkAreaLessThePanels) {
    start({}, {{"UserLayouts.json", gridLayout("Halves", 2, 1)}}, false,
          R"({"shakeToSnap":false})");
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+500+300"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);
    const auto workAreaIs = [&](const Rect& area) {
        return waitUntil([&] {
            const auto values =
                desktop_->property32(desktop_->root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
            return values.size() >= 4 &&
                   Rect{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                        static_cast<std::int32_t>(values[2]),
                        static_cast<std::int32_t>(values[3])} == area;
        });
    };
    // Drags the window over (x, y), checks the overlay's sections, drops it there.
    const auto snapAt = [&](std::int32_t x, std::int32_t y, const std::vector<Rect>& sections) {
        ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
        dragPointerTo(*desktop_, x, y);
        ASSERT_TRUE(pressControlUntilShown(2)) << zelvaro_->output();
        std::vector<Rect> shown = zelvaro_->mappedRectsTitled("Zelva Section");
        std::sort(shown.begin(), shown.end(),
                  [](const Rect& a, const Rect& b) { return a.x < b.x; });
        EXPECT_EQ(shown, sections);
        ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
        desktop_->releaseButton(1);
    };

    // A 27 px panel along the top, started after Zelvaro.
    const xcb_window_t panel =
        desktop_->createPanel({0, 0, 1440, 27}, {0, 0, 27, 0, 0, 0, 0, 0, 0, 1439, 0, 0});
    ASSERT_TRUE(workAreaIs({0, 27, 1440, 873}));
    const Rect topLeft{0, 27, 720, 873};
    snapAt(300, 400, {topLeft, {720, 27, 720, 873}});
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == topLeft; }))
        << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);

    // The panel moves to the bottom and grows to 40 px.
    xcb_connection_t* c = desktop_->connection();
    const std::uint32_t place[] = {0, 860, 1440, 40};
    xcb_configure_window(c, panel,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         place);
    const std::uint32_t strut[] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1439};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, desktop_->atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    desktop_->sync();
    ASSERT_TRUE(workAreaIs({0, 0, 1440, 860}));
    const Rect right{720, 0, 720, 860};
    snapAt(1000, 400, {{0, 0, 720, 860}, right});
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == right; }))
        << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
}

// With a space between sections, the overlay's sections are drawn inset by it, along the
// work area's border (below a panel here) by the whole of it and between the halves by half
// each, and the dropped window fills the section as shown.
TEST_F(SnapEndToEnd, TheSpaceBetweenSectionsIsShownAndLeftAroundTheDroppedWindow) {
    start({}, {{"UserLayouts.json", gridLayout("Halves", 2, 1)}}, false,
          R"({"shakeToSnap":false,"sectionSpacing":16})");
    desktop_->createPanel({0, 0, 1440, 27}, {0, 0, 27, 0, 0, 0, 0, 0, 0, 1439, 0, 0});
    ASSERT_TRUE(waitUntil([&] {
        const auto values =
            desktop_->property32(desktop_->root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return values.size() >= 4 && values[1] == 27 && values[3] == 873;
    }));
    const TestWindow logo = desktop_->startClient({"xlogo", "-geometry", "300x200+500+300"});
    ASSERT_NE(logo.client, XCB_WINDOW_NONE);

    const Rect spacedLeft{16, 43, 696, 841};
    const Rect spacedRight{728, 43, 696, 841};
    ASSERT_TRUE(desktop_->beginTitleBarDrag(logo));
    dragPointerTo(*desktop_, 1000, 400);
    ASSERT_TRUE(pressControlUntilShown(2)) << zelvaro_->output();
    ASSERT_TRUE(waitUntil([&] {
        std::vector<Rect> shown = zelvaro_->mappedRectsTitled("Zelva Section");
        std::sort(shown.begin(), shown.end(),
                  [](const Rect& a, const Rect& b) { return a.x < b.x; });
        return shown == std::vector<Rect>{spacedLeft, spacedRight};
    })) << testing::PrintToString(zelvaro_->mappedRectsTitled("Zelva Section"));
    // What the user sees of it, kept for a look.
    const auto folder = std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(desktop_->run({"import", "-display", desktop_->display(), "-window", "root",
                             (folder / "spaced-overlay.png").string()}),
              0);
    ASSERT_TRUE(desktop_->dragStep(logo, 1, 0));
    desktop_->releaseButton(1);
    EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(logo.client) == spacedRight; }))
        << "outer frame " << desktop_->outerFrame(logo.client).value_or(Rect{}) << "\n"
        << zelvaro_->output();
    desktop_->releaseKey(keyControlL);
}

// Windows that cannot take a section's size: one whose minimum is larger stays whole on the
// work area, as near the section as it can; one kept to an aspect is as large as the section
// allows with that aspect, centred in it.
TEST_F(SnapEndToEnd, AWindowThatCannotTakeTheSectionsSizeStaysWholeOrCentredInIt) {
    start({}, {{"UserLayouts.json", gridLayout("Quarters", 2, 2)}}, false,
          R"({"shakeToSnap":false})");
    // Dropped on the bottom-right quarter (720 x 450 at 720, 450) with Control held.
    const auto dropOnBottomRight = [&](const TestWindow& window) {
        ASSERT_TRUE(desktop_->beginTitleBarDrag(window));
        dragPointerTo(*desktop_, 1080, 675);
        ASSERT_TRUE(pressControlUntilShown(4)) << zelvaro_->output();
        ASSERT_TRUE(desktop_->dragStep(window, 1, 0));
        desktop_->releaseButton(1);
    };
    const Rect section{720, 450, 720, 450};
    {
        SCOPED_TRACE("a minimum of 800 x 600");
        const Rect start{100, 100, 820, 620};
        std::vector<std::uint32_t> hints = sizeHints(pMinSize, start);
        hints[5] = 800;
        hints[6] = 600;
        const TestWindow big = hintedClient(*desktop_, start, hints);
        ASSERT_NE(big.client, XCB_WINDOW_NONE);
        const auto extents =
            desktop_->property32(big.client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        ASSERT_EQ(extents.size(), 4u);
        const std::int32_t width = 800 + static_cast<std::int32_t>(extents[0] + extents[1]);
        const std::int32_t height = 600 + static_cast<std::int32_t>(extents[2] + extents[3]);
        dropOnBottomRight(big);
        // At its minimum, moved in from the section's corner only as far as keeps it whole.
        const Rect expected{1440 - width, 900 - height, width, height};
        EXPECT_TRUE(waitUntil([&] { return desktop_->outerFrame(big.client) == expected; }))
            << "outer frame " << desktop_->outerFrame(big.client).value_or(Rect{}) << ", not "
            << expected << "\n"
            << zelvaro_->output();
        desktop_->releaseKey(keyControlL);
        desktop_->destroyWindow(big);
    }
    {
        SCOPED_TRACE("an aspect of 16:9");
        const Rect start{100, 100, 320, 180};
        std::vector<std::uint32_t> hints = sizeHints(pAspect, start);
        hints[11] = 16;
        hints[12] = 9;
        hints[13] = 16;
        hints[14] = 9;
        const TestWindow player = hintedClient(*desktop_, start, hints);
        ASSERT_NE(player.client, XCB_WINDOW_NONE);
        dropOnBottomRight(player);
        // As wide as the section, 16:9, the gap above and below shared.
        const auto fitsCentred = [&] {
            const auto outer = desktop_->outerFrame(player.client);
            const auto client = desktop_->clientRect(player.client);
            if (!outer || !client || outer->x != section.x || outer->width != section.width) {
                return false;
            }
            const std::int32_t above = outer->y - section.y;
            const std::int32_t below = section.y + section.height - (outer->y + outer->height);
            return above >= 0 && below >= 0 && std::abs(above - below) <= 1 &&
                   std::abs(client->width * 9 - client->height * 16) <= 16;
        };
        EXPECT_TRUE(waitUntil(fitsCentred))
            << "outer frame " << desktop_->outerFrame(player.client).value_or(Rect{}) << ", client "
            << desktop_->clientRect(player.client).value_or(Rect{}) << "\n"
            << zelvaro_->output();
        desktop_->releaseKey(keyControlL);
        desktop_->destroyWindow(player);
    }
}

}  // namespace
}  // namespace zelvaro::e2e
