// Shows a layout on a real X server (Xvfb with Openbox and two monitors of different sizes),
// with and without a compositing manager, and checks the screen itself: the sections are
// drawn where their frames say, nothing else is covered, and a click on a section reaches
// the window beneath it.
//
// The overlay runs in a second process, as Zelvaro would: this test program started again
// with ZELVARO_OVERLAY_PROCESS set, which makes its own QApplication on the test display.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QPalette>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/harness/TestDesktop.h"
#include "overlay/LayoutWindow.h"
#include "overlay/views/QtOverlayViews.h"
#include "overlay/views/SectionView.h"
#include "platform/qt/QtWindowing.h"
#include "platform/x11/X11NativeWindowLayer.h"
#include "platform/x11/XcbReply.h"
#include "support/SimDesktop.h"
#include "support/WaitUntil.h"

namespace zelvaro {
namespace {

using e2e::ChildProcess;
using e2e::TestDesktop;

const std::vector<SectionConfig> layoutSections{{0.5, 1.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}};

// The overlay process: shows the layout on the screen of the second monitor, draws the second
// section highlighted once it is on screen (as the hovered one is redrawn during a drag),
// prints the colours it draws with, and runs until it is ended.
int runOverlayProcess() {
    static char name[] = "overlay";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    QApplication application(argc, argv);
    // The monitors in global coordinates: the primary 1440x900 and, to its right and aligned
    // at the top, 1920x1080, reaching 180 below the primary's bottom edge.
    SimDesktop desktop;
    desktop.setScreens({SimDesktop::makeScreen("Left", {0, 0, 1440, 900}),
                        SimDesktop::makeScreen("Right", {1440, -180, 1920, 1080})});
    desktop.movePointer({2000, 100});
    QtWindowing windowing(X11NativeWindowLayer::ofQt());
    QtOverlayViews views;
    LayoutWindow layout("Display", layoutSections, windowing, views, desktop, desktop);
    // Made ready ahead, as Zelvaro makes its current layout after the launch, the windows
    // are first shown off every screen and then mapped directly.
    const bool prepared = std::getenv("ZELVARO_OVERLAY_PREPARED") != nullptr;
    if (prepared) layout.prepare();
    QTimer::singleShot(0, [&layout, prepared] {
        if (prepared) layout.show();
        QTimer::singleShot(0, [&layout] { layout.sectionWindows()[1]->setHighlighted(true); });
    });
    if (!prepared) layout.show();
    std::cout << "highlight " << SectionView::selectionColour().name().toStdString()
              << " background "
              << application.palette().color(QPalette::Window).name().toStdString() << " ring "
              << SectionView::ringColour().name().toStdString() << std::endl;
    return application.exec();
}

[[maybe_unused]] const bool isOverlayProcess = [] {
    if (std::getenv("ZELVARO_OVERLAY_PROCESS")) std::exit(runOverlayProcess());
    return false;
}();

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

Rgb blend(Rgb top, Rgb below, double alpha) {
    auto mix = [&](int a, int b) {
        return static_cast<int>(std::lround(alpha * a + (1 - alpha) * b));
    };
    return {mix(top.red, below.red), mix(top.green, below.green), mix(top.blue, below.blue)};
}

bool near(Rgb a, Rgb b) {
    constexpr int tolerance = 10;
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

Rgb parseColour(const std::string& hex) {
    unsigned value = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    return {static_cast<int>(value >> 16 & 0xff), static_cast<int>(value >> 8 & 0xff),
            static_cast<int>(value & 0xff)};
}

// The root window's pixels, read from the server.
class RootImage {
  public:
    RootImage() = default;
    RootImage(xcb_connection_t* c, xcb_window_t root, int width, int height) : width_(width) {
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), ~0u),
            nullptr));
        if (!reply) return;
        const uint8_t* data = xcb_get_image_data(reply.get());
        pixels_.assign(data, data + xcb_get_image_data_length(reply.get()));
    }
    bool empty() const { return pixels_.empty(); }
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        return {p[2], p[1], p[0]};
    }

  private:
    int width_ = 0;
    std::vector<uint8_t> pixels_;
};

// A plain white window of the test's own, on its own connection, that reports clicks.
class ClickTarget {
  public:
    ClickTarget(const std::string& display, int x, int y, int width, int height)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        // WM_NORMAL_HINTS with a user-given position and size, so the window manager keeps
        // them instead of placing the window itself.
        uint32_t hints[18] = {1 | 2, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                              static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~ClickTarget() { xcb_disconnect(connection_); }
    ClickTarget(const ClickTarget&) = delete;
    ClickTarget& operator=(const ClickTarget&) = delete;

    xcb_window_t window() const { return window_; }
    // Reads waiting events; the root position of the last button press on the window.
    std::optional<QPoint> pressed() {
        while (XcbEvent event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                auto* press = reinterpret_cast<xcb_button_press_event_t*>(event.get());
                if (press->event == window_) pressedAt_ = QPoint(press->root_x, press->root_y);
            }
        }
        return pressedAt_;
    }

  private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    std::optional<QPoint> pressedAt_;
};

bool selectionOwned(TestDesktop& desktop, const std::string& name) {
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        desktop.connection(), xcb_get_selection_owner(desktop.connection(), desktop.atom(name)),
        nullptr));
    return reply && reply->owner != XCB_NONE;
}

std::filesystem::path artefactFolder() {
    std::filesystem::path folder = std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    return folder;
}

// A pixel and the colour it must have.
struct Expectation {
    const char* what;
    QPoint at;
    Rgb colour;
};

// Composited or shaped; shown at once or made ready ahead of the show.
class OverlayDisplayTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(OverlayDisplayTest, sectionsAreDrawnWhereTheirFramesSayAndClicksPassThrough) {
    const bool composited = std::get<0>(GetParam());
    const bool prepared = std::get<1>(GetParam());
    TestDesktop desktop({.windowManager = e2e::WindowManager::openbox,
                         .width = 1440,
                         .height = 900,
                         .monitors = TestDesktop::twoMonitors()});
    auto monitors = desktop.monitorRects();
    ASSERT_EQ(monitors.size(), 2u);
    const e2e::Rect right = monitors[1];
    ASSERT_EQ(right, (e2e::Rect{1440, 0, 1920, 1080}));
    const int screenWidth = right.x + right.width, screenHeight = right.height;

    std::unique_ptr<ChildProcess> compositor;
    if (composited) {
        compositor = std::make_unique<ChildProcess>(
            std::vector<std::string>{"xcompmgr"},
            ChildProcess::Options{.environment = {{"DISPLAY", desktop.display()}},
                                  .logFile = (desktop.logDirectory() / "xcompmgr.log").string()});
        ASSERT_TRUE(waitUntil([&] { return selectionOwned(desktop, "_NET_WM_CM_S0"); }));
    }

    // Another application's window, under the middle of the first section, where its number
    // is drawn.
    ClickTarget target(desktop.display(), 1600, 300, 640, 480);
    RootImage before;
    QRect client;
    ASSERT_TRUE(waitUntil([&] {
        auto rect = desktop.clientRect(target.window());
        if (!rect || !desktop.frameWindow(target.window())) return false;
        client = QRect(rect->x, rect->y, rect->width, rect->height);
        before = RootImage(desktop.connection(), desktop.root(), screenWidth, screenHeight);
        if (before.empty()) return false;
        // A compositor paints the bare desktop itself (xcompmgr in grey): wait until it has,
        // so that the picture taken here is what lies beneath the overlay.
        if (composited && before.at(2880, 810) == Rgb{0, 0, 0}) return false;
        return before.at(client.center().x(), client.center().y()) == Rgb{255, 255, 255};
    })) << "the window manager did not show the client";

    const auto overlayLog = desktop.logDirectory() / "overlay.log";
    ChildProcess overlay(
        {"/proc/self/exe"},
        {.environment = {{"DISPLAY", desktop.display()},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"ZELVARO_OVERLAY_PROCESS", "1"},
                         {prepared ? "ZELVARO_OVERLAY_PREPARED" : "ZELVARO_UNUSED", "1"}},
         .logFile = overlayLog.string()});
    Rgb highlight, background, ring;
    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream log(overlayLog);
            std::string line;
            while (std::getline(log, line)) {
                std::istringstream words(line);
                std::string h, hv, b, bv, r, rv;
                if (words >> h >> hv >> b >> bv >> r >> rv && h == "highlight" &&
                    b == "background" && r == "ring") {
                    highlight = parseColour(hv);
                    background = parseColour(bv);
                    ring = parseColour(rv);
                    return true;
                }
            }
            return false;
        },
        std::chrono::seconds(15)))
        << "the overlay process did not start";

    // Where the sections must be on the root window, from the monitor's own rectangle.
    auto rootRect = [&](const SectionConfig& s) {
        return QRect(right.x + static_cast<int>(s.xPercentage * right.width),
                     right.y + right.height -
                         static_cast<int>((s.yPercentage + s.heightPercentage) * right.height),
                     static_cast<int>(s.widthPercentage * right.width),
                     static_cast<int>(s.heightPercentage * right.height));
    };
    // The fill (0.1) and the border (0.75) over it cover 0.775 of what lies beneath; on the
    // highlighted section, fill 0.3 and border 1.0. Without a compositor what lies beneath is
    // the window's own background; the rest is shaped away.
    std::vector<Expectation> expectations;
    for (std::size_t i = 0; i < layoutSections.size(); ++i) {
        const bool highlighted = i == 1;
        const double border = highlighted ? 1.0 : 0.775;
        const double fill = highlighted ? 0.3 : 0.1;
        QRect r = rootRect(layoutSections[i]);
        const QPoint edges[] = {{r.left() + 2, r.center().y()},
                                {r.right() - 2, r.center().y()},
                                {r.center().x(), r.top() + 2},
                                {r.center().x(), r.bottom() - 2}};
        for (QPoint p : edges) {
            Rgb below = composited ? before.at(p.x(), p.y()) : background;
            expectations.push_back({"border", p, blend(highlight, below, border)});
        }
        // A pixel further in, the hovered section's border is doubled by a line of the ring
        // colour, which stands out from the border where no brighter fill can show.
        const QPoint ringPoints[] = {{r.left() + 3, r.center().y()},
                                     {r.right() - 3, r.center().y()},
                                     {r.center().x(), r.top() + 3},
                                     {r.center().x(), r.bottom() - 3}};
        for (QPoint p : ringPoints) {
            Rgb below = composited ? before.at(p.x(), p.y()) : background;
            expectations.push_back({highlighted ? "ring" : "border within", p,
                                    highlighted ? ring : blend(highlight, below, border)});
        }
        QPoint inside(r.left() + 30, r.top() + 30);
        Rgb under = before.at(inside.x(), inside.y());
        expectations.push_back(
            {"inside", inside, composited ? blend(highlight, under, fill) : under});
    }
    // Outside every section the layout window hides nothing.
    for (QPoint p : {QPoint(2880, 810), QPoint(700, 450)})
        expectations.push_back({"uncovered", p, before.at(p.x(), p.y())});

    RootImage after;
    bool drawn = waitUntil(
        [&] {
            after = RootImage(desktop.connection(), desktop.root(), screenWidth, screenHeight);
            if (after.empty()) return false;
            for (const auto& e : expectations)
                if (!near(after.at(e.at.x(), e.at.y()), e.colour)) return false;
            return true;
        },
        std::chrono::seconds(15));
    EXPECT_TRUE(drawn);
    for (const auto& e : expectations) {
        EXPECT_TRUE(near(after.at(e.at.x(), e.at.y()), e.colour))
            << e.what << " at " << e.at.x() << "," << e.at.y() << ": saw "
            << after.at(e.at.x(), e.at.y()) << ", wanted " << e.colour;
    }

    auto shot =
        artefactFolder() / (std::string("overlay-") + (composited ? "composited" : "shaped") +
                            (prepared ? "-prepared" : "") + ".png");
    EXPECT_EQ(
        desktop.run({"import", "-display", desktop.display(), "-window", "root", shot.string()}),
        0);

    // A click on the first section's number reaches the client beneath it.
    const QPoint middle = client.center();
    // The window manager moves the client down by its title bar; the point stays well
    // inside the circle, whose radius is over 60.
    ASSERT_LT((middle - rootRect(layoutSections[0]).center()).manhattanLength(), 45);
    desktop.movePointer(middle.x(), middle.y());
    desktop.pressButton(1);
    desktop.releaseButton(1);
    EXPECT_TRUE(waitUntil([&] { return target.pressed().has_value(); }))
        << "the click did not reach the window beneath the section";
    EXPECT_EQ(target.pressed(), middle);
}

INSTANTIATE_TEST_SUITE_P(Desktop, OverlayDisplayTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Composited" : "Shaped") +
                                    (std::get<1>(info.param) ? "Prepared" : "");
                         });

}  // namespace
}  // namespace zelvaro
