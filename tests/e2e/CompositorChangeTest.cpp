// build/zelvaro on a private desktop while a compositing manager (xcompmgr) starts and ends:
// the overlay it shows with the modifier follows the change both ways. A window left
// translucent after its compositor has gone paints its clear parts black, which would black
// out the whole screen at every press; a shaped one under a compositor would show no fill.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {
namespace {

constexpr std::uint32_t keyControlL = 0xffe3;

template <class T>
using Owned = XcbReply<T>;

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

bool isBlack(Rgb c) { return c.red < 64 && c.green < 64 && c.blue < 64; }
const Rgb white{255, 255, 255};

// The root window's pixels (depth 24, 32 bits a pixel), read from the server.
class ScreenImage {
  public:
    ScreenImage(xcb_connection_t* c, xcb_window_t root, int width, int height)
        : width_(width), height_(height) {
        Owned<xcb_get_image_reply_t> reply(
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0,
                                              static_cast<std::uint16_t>(width),
                                              static_cast<std::uint16_t>(height), ~0u),
                                nullptr));
        if (!reply) return;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        pixels_.assign(data, data + xcb_get_image_data_length(reply.get()));
    }
    bool empty() const { return pixels_.empty(); }
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        return {p[2], p[1], p[0]};
    }
    int blackPixels() const {
        int count = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) count += isBlack(at(x, y)) ? 1 : 0;
        return count;
    }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A white override-redirect sheet over the whole screen, below everything Zelvaro shows: what
// the overlay hides or blackens shows against it.
class WhiteSheet {
  public:
    WhiteSheet(TestDesktop& desktop, int width, int height) : desktop_(desktop) {
        xcb_connection_t* c = desktop.connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, desktop.root(), 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window_);
        desktop.sync();
    }
    ~WhiteSheet() {
        xcb_destroy_window(desktop_.connection(), window_);
        desktop_.sync();
    }
    WhiteSheet(const WhiteSheet&) = delete;
    WhiteSheet& operator=(const WhiteSheet&) = delete;

    // Back on top of the window manager's frames, which it raises when they map.
    void raise() {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(desktop_.connection(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        desktop_.sync();
    }

  private:
    TestDesktop& desktop_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

class CompositorChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desktop_ = std::make_unique<TestDesktop>(TestDesktop::Options{});
        sheet_ = std::make_unique<WhiteSheet>(*desktop_, width, height);
        // The window whose moves make a drag: the modifier shows the overlay only then. It
        // lies under the sheet, so nothing of it shows in the pictures.
        dragged_ = desktop_->startClient({"xlogo", "-geometry", "200x150+80+80"});
        sheet_->raise();
        log_ = desktop_->logDirectory() / "zelvaro.log";
        ChildProcess::Options options{.environment = desktop_->environment(), .logFile = log_};
        options.environment["QT_QPA_PLATFORM"] = "xcb";
        zelvaro_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                (std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "zelvaro").string()},
            options);
        ASSERT_TRUE(waitUntil(
            [&] {
                return output().find("All apps are being observed for window movement.") !=
                       std::string::npos;
            },
            std::chrono::seconds(15)))
            << output();
    }

    std::string output() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool compositorRunning() const {
        xcb_connection_t* c = desktop_->connection();
        Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner(c, desktop_->atom("_NET_WM_CM_S0")), nullptr));
        return reply && reply->owner != XCB_NONE;
    }

    void startCompositor() {
        compositor_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"xcompmgr"},
            ChildProcess::Options{.environment = desktop_->environment(),
                                  .logFile = desktop_->logDirectory() / "xcompmgr.log"});
        ASSERT_TRUE(waitUntil([&] { return compositorRunning(); }));
    }

    void endCompositor() {
        compositor_->terminate();
        compositor_.reset();
        ASSERT_TRUE(waitUntil([&] { return !compositorRunning(); }));
    }

    int mappedSections() const {
        return static_cast<int>(desktop_->mappedTopLevelsTitled("Zelva Section").size());
    }

    // Holds the button and moves the window, as a drag does, then presses Control until the
    // overlay shows: Zelvaro installs its key monitor just after its last start-up line, so a
    // first press may come too early.
    void showOverlay() {
        desktop_->movePointer(700, 400);
        desktop_->pressButton(1);
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            nudgeDragged();
            desktop_->pressKey(keyControlL);
            shown = waitUntil([&] { return mappedSections() == 1; }, std::chrono::seconds(1));
            if (!shown) desktop_->releaseKey(keyControlL);
        }
        ASSERT_TRUE(shown) << output();
    }

    // The window moves by a few pixels through a request of its own, as a program moves it.
    void nudgeDragged() {
        const auto before = desktop_->clientRect(dragged_.client);
        ASSERT_TRUE(before.has_value());
        nudge_ = -nudge_;
        const std::uint32_t x = static_cast<std::uint32_t>(before->x + nudge_);
        xcb_configure_window(desktop_->connection(), dragged_.client, XCB_CONFIG_WINDOW_X, &x);
        desktop_->sync();
        waitUntil([&] { return desktop_->clientRect(dragged_.client) != before; });
    }

    void hideOverlay() {
        desktop_->releaseKey(keyControlL);
        desktop_->releaseButton(1);
        ASSERT_TRUE(waitUntil([&] { return mappedSections() == 0; })) << output();
    }

    // Waits until the overlay is drawn (its border shows), then checks the screen: no black
    // pixel anywhere, and inside the section the sheet either tinted (translucent) or bare
    // (shaped away).
    void expectOverlayDrawn(bool translucent, const char* stage) {
        SCOPED_TRACE(stage);
        auto picture = [&] {
            return ScreenImage(desktop_->connection(), desktop_->root(), width, height);
        };
        const bool drawn = waitUntil(
            [&] {
                const ScreenImage image = picture();
                if (image.empty() || image.blackPixels() != 0) return false;
                const Rgb border = image.at(border_.x, border_.y);
                const Rgb inside = image.at(inside_.x, inside_.y);
                return border != white && !isBlack(border) && (inside != white) == translucent;
            },
            std::chrono::seconds(10));
        const ScreenImage image = picture();
        std::ostringstream sections;
        for (const auto& rect : desktop_->mappedTopLevelsTitled("Zelva Section")) {
            sections << " " << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
        }
        EXPECT_TRUE(drawn) << "border " << image.at(border_.x, border_.y) << ", inside "
                           << image.at(inside_.x, inside_.y)
                           << "; mapped sections:" << sections.str() << "\n"
                           << output();
        EXPECT_EQ(image.blackPixels(), 0);
        // Outside the section the sheet shows as it is.
        EXPECT_EQ(image.at(100, 100), white);
        EXPECT_EQ(image.at(1300, 800), white);
        const auto shot = std::filesystem::path(ZELVARO_TEST_BUILD_DIR) / "test-artifacts" /
                          (std::string("compositor-") + stage + ".png");
        std::filesystem::create_directories(shot.parent_path());
        desktop_->run(
            {"import", "-display", desktop_->display(), "-window", "root", shot.string()});
    }

    static constexpr int width = 1440;
    static constexpr int height = 900;
    // The default layout's one section is the middle quarter of the screen: 360,225 720x450.
    struct Point {
        int x, y;
    };
    const Point border_{362, 450};
    const Point inside_{390, 255};

    std::unique_ptr<TestDesktop> desktop_;
    std::unique_ptr<WhiteSheet> sheet_;
    TestWindow dragged_;
    int nudge_ = 4;
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> zelvaro_;
    std::unique_ptr<ChildProcess> compositor_;
};

TEST_F(CompositorChangeTest, TheOverlayFollowsACompositorThatStartsAndEnds) {
    showOverlay();
    expectOverlayDrawn(false, "before");
    hideOverlay();

    startCompositor();
    showOverlay();
    expectOverlayDrawn(true, "composited");
    hideOverlay();

    endCompositor();
    showOverlay();
    expectOverlayDrawn(false, "after");
    hideOverlay();
}

// The compositor ends while the overlay is on screen: it is redrawn shaped at once.
TEST_F(CompositorChangeTest, AShownOverlayIsRedrawnWhenItsCompositorEnds) {
    startCompositor();
    showOverlay();
    expectOverlayDrawn(true, "shown");
    endCompositor();
    expectOverlayDrawn(false, "shown-after");
    hideOverlay();
}

}  // namespace
}  // namespace zelvaro::e2e
