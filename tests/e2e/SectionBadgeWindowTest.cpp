// A section window without a compositor on a real X server (Xvfb and Openbox): the window is
// shaped to its border ring and the number's circle is a small window of its own (the badge
// window), which must show and go with the section on both ways of showing it, lie over the
// circle directly above the section, let clicks through and show the circle as the section
// would have.
//
// The section runs in a second process with its own QApplication on the test display: this
// test program started again with ZELVARO_BADGE_PROCESS set, told what to do line by line on
// its standard input.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/TestDesktop.h"
#include "overlay/SectionViewState.h"
#include "overlay/views/QtOverlayViews.h"
#include "overlay/views/SectionView.h"
#include "platform/WindowSettings.h"
#include "platform/qt/QtPlatformWindow.h"
#include "platform/qt/QtWindowing.h"
#include "platform/x11/X11NativeWindowLayer.h"
#include "platform/x11/XcbReply.h"
#include "support/WaitUntil.h"

namespace zelvaro {
namespace {

using e2e::ChildProcess;
using e2e::TestDesktop;

// The section process: one section window, shaped as without a compositor, and these
// commands, each answered with a line once done:
//   show / hide            show / hide, as the overlay shows and hides it
//   highlight 0|1          the section's highlight
//   picture PATH           saves the view's picture (device pixels) as PNG
//   frame X Y W H          setFrame
//   unshape / shape        setShaped(false / true)
//   close                  closes the window; answered once its view is destroyed
// "shown", "framed", "shaped" and "picture" answer with the section's and the badge's XIDs and the
// circle's centre and radius in the window's device pixels.
int runBadgeProcess() {
    static char name[] = "badge";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    QApplication application(argc, argv);
    QtWindowing windowing(X11NativeWindowLayer::ofQt());
    QtOverlayViews views;
    auto state = std::make_shared<SectionViewState>();
    WindowSettings settings;
    settings.contentRect = {100, 100, 420, 300};
    settings.title = "Zelva Section";
    settings.level = sectionOverlayLevel;
    settings.ignoresMouseEvents = true;
    const char* number = std::getenv("ZELVARO_BADGE_NUMBER");
    std::unique_ptr<PlatformWindow> window =
        windowing.createWindow(settings, views.sectionView(number ? std::atoi(number) : 1, state));
    auto view = [&] {
        return qobject_cast<SectionView*>(static_cast<QtPlatformWindow&>(*window).widget());
    };
    auto describe = [&] {
        SectionView* v = view();
        const qreal ratio = v->devicePixelRatioF();
        const QRectF circle = v->circleRect();
        std::ostringstream line;
        line << v->winId() << " " << v->badgeWindow() << " " << circle.center().x() * ratio << " "
             << circle.center().y() * ratio << " " << circle.width() / 2 * ratio;
        return line.str();
    };
    auto handle = [&](const std::string& line) {
        std::istringstream words(line);
        std::string command, argument;
        words >> command >> argument;
        if (command == "show") {
            window->show();
            std::cout << "shown " << describe() << std::endl;
        } else if (command == "hide") {
            window->hide();
            std::cout << "hidden" << std::endl;
        } else if (command == "highlight") {
            state->setHighlighted(argument == "1");
            std::cout << "highlighted" << std::endl;
        } else if (command == "picture") {
            const bool saved = view()->contentImage().save(QString::fromStdString(argument));
            std::cout << (saved ? "picture " : "failed ") << describe() << std::endl;
        } else if (command == "frame") {
            Frame frame{};
            words.clear();
            words.str(line.substr(command.size()));
            words >> frame.x >> frame.y >> frame.width >> frame.height;
            window->setFrame(frame);
            std::cout << "framed " << describe() << std::endl;
        } else if (command == "unshape" || command == "shape") {
            view()->setShaped(command == "shape");
            std::cout << "shaped " << describe() << std::endl;
        } else if (command == "close") {
            QObject::connect(view(), &QObject::destroyed,
                             [] { std::cout << "closed" << std::endl; });
            window->close();
        }
    };
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            application.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            handle(line);
        }
    });
    std::cout << "ready" << std::endl;
    return application.exec();
}

[[maybe_unused]] const bool isBadgeProcess = [] {
    if (std::getenv("ZELVARO_BADGE_PROCESS")) std::exit(runBadgeProcess());
    return false;
}();

// What the section process said of its windows.
struct Shown {
    xcb_window_t section = 0;
    xcb_window_t badge = 0;
    double centreX = 0, centreY = 0, radius = 0;  // window device pixels
};

std::optional<Shown> parseShown(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    Shown shown;
    if (words >> word >> shown.section >> shown.badge >> shown.centreX >> shown.centreY >>
        shown.radius)
        return shown;
    return std::nullopt;
}

// The section process and the test's view of the server.
class BadgeFixture {
  public:
    BadgeFixture(TestDesktop& desktop, double scale, int number)
        : desktop_(desktop),
          process_({"/proc/self/exe"},
                   {.environment = {{"DISPLAY", desktop.display()},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"QT_SCALE_FACTOR", std::to_string(scale)},
                                    {"ZELVARO_BADGE_NUMBER", std::to_string(number)},
                                    {"ZELVARO_BADGE_PROCESS", "1"}},
                    .logFile = (desktop.logDirectory() / "section.log").string(),
                    .captureOutput = true,
                    .pipeStdin = true}) {}

    bool started() { return process_.waitForLine("ready", 15000).has_value(); }

    // Sends `command`; the answer that starts with `answer`, if it came.
    std::optional<std::string> ask(const std::string& command, const std::string& answer) {
        const std::size_t from = process_.lineCount();
        process_.writeLine(command);
        auto line = process_.waitForLine(answer, 5000, from);
        if (!line) return std::nullopt;
        return line->text;
    }

    std::optional<Shown> show() {
        auto line = ask("show", "shown ");
        return line ? parseShown(*line) : std::nullopt;
    }

    xcb_connection_t* c() const { return desktop_.connection(); }

    // None once the window is gone.
    std::optional<std::uint8_t> mapState(xcb_window_t window) const {
        XcbReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(c(), xcb_get_window_attributes(c(), window), nullptr));
        if (!reply) return std::nullopt;
        return reply->map_state;
    }
    bool exists(xcb_window_t window) const { return mapState(window).has_value(); }
    bool viewable(xcb_window_t window) const {
        return mapState(window) == std::uint8_t{XCB_MAP_STATE_VIEWABLE};
    }
    bool unmapped(xcb_window_t window) const {
        return mapState(window) == std::uint8_t{XCB_MAP_STATE_UNMAPPED};
    }

    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_window_t window) const {
        return XcbReply<xcb_get_window_attributes_reply_t>(
            xcb_get_window_attributes_reply(c(), xcb_get_window_attributes(c(), window), nullptr));
    }

    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_window_t window) const {
        return XcbReply<xcb_get_geometry_reply_t>(
            xcb_get_geometry_reply(c(), xcb_get_geometry(c(), window), nullptr));
    }

    // Root coordinates; the windows are the root's children (override-redirect).
    QRect rootRect(xcb_window_t window) const {
        auto g = geometry(window);
        return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    }

    // The window's shape of `kind`, in root coordinates.
    QRegion shape(xcb_window_t window, xcb_shape_kind_t kind) const {
        XcbReply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
            c(), xcb_shape_get_rectangles(c(), window, kind), nullptr));
        QRegion region;
        if (!reply) return region;
        const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
            region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
        return region.translated(rootRect(window).topLeft());
    }

    // The root's children, bottom first.
    std::vector<xcb_window_t> stacking() const {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c(), xcb_query_tree(c(), desktop_.root()), nullptr));
        if (!tree) return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }
    bool directlyAbove(xcb_window_t upper, xcb_window_t lower) const {
        const auto order = stacking();
        for (std::size_t i = 0; i + 1 < order.size(); ++i)
            if (order[i] == lower) return order[i + 1] == upper;
        return false;
    }

    // The root's pixels over `rect`, as 0xRRGGBB.
    QImage rootPixels(const QRect& rect) const {
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c(),
            xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, desktop_.root(),
                          static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                          static_cast<std::uint16_t>(rect.width()),
                          static_cast<std::uint16_t>(rect.height()), ~0u),
            nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < rect.width() * rect.height() * 4)
            return {};
        QImage image(rect.size(), QImage::Format_RGB32);
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(image.scanLine(y), data + static_cast<std::size_t>(y) * rect.width() * 4,
                        static_cast<std::size_t>(rect.width()) * 4);
        return image;
    }

    // The section's picture as the section process draws it now.
    QImage picture() {
        const auto path = desktop_.logDirectory() / "picture.png";
        if (!ask("picture " + path.string(), "picture ")) return {};
        return QImage(QString::fromStdString(path.string()));
    }

  private:
    TestDesktop& desktop_;
    ChildProcess process_;
};

// Pixels of the circle (all within the radius but its outline's last pixel) where the screen
// does not show `picture`, the section's own picture at `section` on the root.
int circleMismatches(const BadgeFixture& f, const Shown& shown, const QRect& section,
                     const QImage& picture, std::string& first) {
    const QImage screen = f.rootPixels(section);
    if (screen.isNull() || picture.size() != section.size()) {
        first = "no picture of the screen or of the section";
        return -1;
    }
    int mismatches = 0;
    const double inside = shown.radius + 1;  // the outline's line reaches 2 beyond the circle
    for (int y = 0; y < section.height(); ++y) {
        for (int x = 0; x < section.width(); ++x) {
            const double dx = x + 0.5 - shown.centreX, dy = y + 0.5 - shown.centreY;
            if (dx * dx + dy * dy > inside * inside) continue;
            const QRgb want = picture.pixel(x, y), saw = screen.pixel(x, y);
            if (std::abs(qRed(want) - qRed(saw)) <= 2 &&
                std::abs(qGreen(want) - qGreen(saw)) <= 2 &&
                std::abs(qBlue(want) - qBlue(saw)) <= 2)
                continue;
            if (mismatches++ == 0) {
                std::ostringstream text;
                text << "at " << x << "," << y << " saw #" << std::hex << (saw & 0xffffff)
                     << ", wanted #" << (want & 0xffffff);
                first = text.str();
            }
        }
    }
    return mismatches;
}

// Pixels of the section's own shape (its border ring) where the screen does not show
// `picture`: its edges and sides are drawn from pictures of their own.
int ringMismatches(const BadgeFixture& f, const Shown& shown, const QRect& section,
                   const QImage& picture, std::string& first) {
    const QImage screen = f.rootPixels(section);
    if (screen.isNull() || picture.size() != section.size()) {
        first = "no picture of the screen or of the section";
        return -1;
    }
    int mismatches = 0;
    const QRegion ring =
        f.shape(shown.section, XCB_SHAPE_SK_BOUNDING).translated(-section.topLeft());
    for (const QRect& r : ring& QRect(QPoint(), section.size())) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb want = picture.pixel(x, y), saw = screen.pixel(x, y);
                if (std::abs(qRed(want) - qRed(saw)) <= 2 &&
                    std::abs(qGreen(want) - qGreen(saw)) <= 2 &&
                    std::abs(qBlue(want) - qBlue(saw)) <= 2)
                    continue;
                if (mismatches++ == 0) {
                    std::ostringstream text;
                    text << "at " << x << "," << y << " saw #" << std::hex << (saw & 0xffffff)
                         << ", wanted #" << (want & 0xffffff);
                    first = text.str();
                }
            }
        }
    }
    return mismatches;
}

// Everything that must hold while the section is on screen.
void expectShownWithItsBadge(BadgeFixture& f, const Shown& shown) {
    ASSERT_NE(shown.badge, 0u) << "the section has no badge window";
    EXPECT_TRUE(waitUntil([&] { return f.viewable(shown.section) && f.viewable(shown.badge); }))
        << "the section or its badge is not mapped";
    EXPECT_TRUE(waitUntil([&] { return f.directlyAbove(shown.badge, shown.section); }))
        << "the badge is not directly above its section";

    const QRect section = f.rootRect(shown.section);
    const QPoint centre = section.topLeft() +
                          QPoint(static_cast<int>(shown.centreX), static_cast<int>(shown.centreY));
    const QPoint borderLeft(section.left() + 2, section.center().y());
    const QPoint borderTop(section.center().x(), section.top() + 2);

    // The section keeps its border and leaves the circle to the badge.
    const QRegion sectionShape = f.shape(shown.section, XCB_SHAPE_SK_BOUNDING);
    EXPECT_TRUE(sectionShape.contains(borderLeft));
    EXPECT_TRUE(sectionShape.contains(borderTop));
    EXPECT_FALSE(sectionShape.contains(centre));
    EXPECT_FALSE(sectionShape.contains(centre + QPoint(0, static_cast<int>(shown.radius) - 4)));

    // The badge: over the circle, inside the section, a circle itself, click-through, of the
    // section's visual and depth, not managed.
    const QRect badge = f.rootRect(shown.badge);
    EXPECT_TRUE(section.contains(badge)) << "badge outside its section";
    const QRegion badgeShape = f.shape(shown.badge, XCB_SHAPE_SK_BOUNDING);
    EXPECT_TRUE(badgeShape.contains(centre));
    EXPECT_FALSE(badgeShape.contains(borderLeft));
    EXPECT_FALSE(badgeShape.contains(badge.topLeft())) << "the badge is not round";
    EXPECT_TRUE(f.shape(shown.badge, XCB_SHAPE_SK_INPUT).isEmpty());
    auto badgeAttributes = f.attributes(shown.badge);
    auto sectionAttributes = f.attributes(shown.section);
    ASSERT_TRUE(badgeAttributes && sectionAttributes);
    EXPECT_TRUE(badgeAttributes->override_redirect);
    EXPECT_EQ(badgeAttributes->visual, sectionAttributes->visual);
    EXPECT_EQ(f.geometry(shown.badge)->depth, f.geometry(shown.section)->depth);
}

// One 1920x1080 monitor under Openbox.
TestDesktop::Options desktopOptions() {
    TestDesktop::Options options;
    options.windowManager = e2e::WindowManager::openbox;
    options.width = 1920;
    options.height = 1080;
    return options;
}

class SectionBadgeWindowTest : public ::testing::TestWithParam<double> {};

// Both ways of showing: Qt's own show the first time, then the direct unmap and map.
TEST_P(SectionBadgeWindowTest, showsAndHidesWithItsSectionAndDrawsTheCircleAsTheSectionWould) {
    const double scale = GetParam();
    TestDesktop desktop(desktopOptions());
    BadgeFixture f(desktop, scale, scale > 1 ? 12 : 3);
    ASSERT_TRUE(f.started()) << "the section process did not start";

    auto first = f.show();
    ASSERT_TRUE(first);
    expectShownWithItsBadge(f, *first);
    const QRect section = f.rootRect(first->section);
    // The section's frame, 420x300 at (100, 100) from the bottom-left, in device pixels.
    EXPECT_EQ(section.size(), QSize(420, 300) * scale);

    struct Step {
        const char* what;
        bool highlighted;
    };
    for (const Step step : {Step{"first show", false}, Step{"shown again, highlighted", true}}) {
        SCOPED_TRACE(step.what);
        if (step.highlighted) {
            ASSERT_TRUE(f.ask("hide", "hidden"));
            EXPECT_TRUE(waitUntil([&] {
                return f.unmapped(first->section) && f.unmapped(first->badge);
            })) << "the badge did not go with its section";
            ASSERT_TRUE(f.ask("highlight 1", "highlighted"));
            auto again = f.show();
            ASSERT_TRUE(again);
            // The same windows, mapped again behind Qt's back.
            EXPECT_EQ(again->section, first->section);
            EXPECT_EQ(again->badge, first->badge);
            expectShownWithItsBadge(f, *again);
        }
        const QImage picture = f.picture();
        ASSERT_FALSE(picture.isNull());
        std::string firstMismatch;
        int mismatches = -1;
        EXPECT_TRUE(waitUntil([&] {
            mismatches = circleMismatches(f, *first, section, picture, firstMismatch);
            return mismatches == 0;
        })) << mismatches
            << " pixels of the circle differ from the section's picture, first " << firstMismatch;
        EXPECT_TRUE(waitUntil([&] {
            mismatches = ringMismatches(f, *first, section, picture, firstMismatch);
            return mismatches == 0;
        })) << mismatches
            << " pixels of the border differ from the section's picture, first " << firstMismatch;
    }
}

// A section placed on a monitor of another size and back (as a layout shown on two
// monitors is) shows each size's own pictures, the kept ones when it comes back.
TEST(SectionBadgePicturesTest, eachSizeShowsItsOwnPicturesWhenTheSectionComesBack) {
    TestDesktop desktop(desktopOptions());
    BadgeFixture f(desktop, 1.0, 3);
    ASSERT_TRUE(f.started()) << "the section process did not start";
    ASSERT_TRUE(f.show());
    const auto expectDrawnAsItsPicture = [&](const char* what) {
        SCOPED_TRACE(what);
        auto shown = f.show();
        ASSERT_TRUE(shown);
        expectShownWithItsBadge(f, *shown);
        const QRect section = f.rootRect(shown->section);
        const QImage picture = f.picture();
        ASSERT_EQ(picture.size(), section.size());
        // The border on every side: a picture of another size puts its edges elsewhere.
        const QPoint borders[] = {{2, section.height() / 2},
                                  {section.width() - 3, section.height() / 2},
                                  {section.width() / 2, 2},
                                  {section.width() / 2, section.height() - 3}};
        std::string firstMismatch;
        int mismatches = -1;
        EXPECT_TRUE(waitUntil([&] {
            mismatches = circleMismatches(f, *shown, section, picture, firstMismatch);
            const QImage screen = f.rootPixels(section);
            if (mismatches != 0 || screen.isNull()) return false;
            return std::all_of(std::begin(borders), std::end(borders), [&](QPoint p) {
                return (screen.pixel(p) & 0xffffff) == (picture.pixel(p) & 0xffffff);
            });
        })) << mismatches
            << " pixels of the circle differ from the section's picture, first " << firstMismatch;
        EXPECT_TRUE(waitUntil([&] {
            mismatches = ringMismatches(f, *shown, section, picture, firstMismatch);
            return mismatches == 0;
        })) << mismatches
            << " pixels of the border differ from the section's picture, first " << firstMismatch;
        ASSERT_TRUE(f.ask("hide", "hidden"));
    };
    expectDrawnAsItsPicture("first size");
    ASSERT_TRUE(f.ask("frame 300 200 640 480", "framed"));
    expectDrawnAsItsPicture("second size");
    ASSERT_TRUE(f.ask("highlight 1", "highlighted"));
    ASSERT_TRUE(f.ask("frame 100 100 420 300", "framed"));
    expectDrawnAsItsPicture("first size again, highlighted");
    ASSERT_TRUE(f.ask("highlight 0", "highlighted"));
    expectDrawnAsItsPicture("first size again");
    ASSERT_TRUE(f.ask("frame 50 50 800 500", "framed"));
    expectDrawnAsItsPicture("third size");
    // Both other sizes are kept now; the one asked for, not the oldest, comes back.
    ASSERT_TRUE(f.ask("frame 300 200 640 480", "framed"));
    expectDrawnAsItsPicture("second size again");
}

INSTANTIATE_TEST_SUITE_P(Scale, SectionBadgeWindowTest, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param > 1 ? "Double" : "Single"; });

// Unshaped (as a view made for a compositor) the section has no badge and its whole shape;
// shaped again it has a new badge; small it has none; closed, no badge is left.
TEST(SectionBadgeWindowLifetimeTest, theBadgeGoesWhenTheSectionIsUnshapedSmallOrClosed) {
    TestDesktop desktop(desktopOptions());
    BadgeFixture f(desktop, 1.0, 5);
    ASSERT_TRUE(f.started()) << "the section process did not start";
    auto shown = f.show();
    ASSERT_TRUE(shown);
    ASSERT_NE(shown->badge, 0u);
    ASSERT_TRUE(waitUntil([&] { return f.viewable(shown->badge); }));

    auto unshaped = f.ask("unshape", "shaped ");
    ASSERT_TRUE(unshaped);
    EXPECT_EQ(parseShown(*unshaped)->badge, 0u);
    EXPECT_TRUE(waitUntil([&] { return !f.exists(shown->badge); }))
        << "the badge window outlived the section's shape";
    const QRect section = f.rootRect(shown->section);
    EXPECT_TRUE(waitUntil(
        [&] { return f.shape(shown->section, XCB_SHAPE_SK_BOUNDING) == QRegion(section); }));

    auto reshaped = f.ask("shape", "shaped ");
    ASSERT_TRUE(reshaped);
    auto again = parseShown(*reshaped);
    ASSERT_TRUE(again);
    expectShownWithItsBadge(f, *again);

    // In a small section the circle, cut by the edges, adds few rectangles to the shape: it
    // stays in the section's own. Large again, the section has a badge again, on screen.
    auto small = f.ask("frame 100 100 144 90", "framed ");
    ASSERT_TRUE(small);
    EXPECT_EQ(parseShown(*small)->badge, 0u);
    EXPECT_TRUE(waitUntil([&] { return !f.exists(again->badge); }));
    EXPECT_TRUE(waitUntil([&] {
        const QRect r = f.rootRect(shown->section);
        return r.width() == 144 &&
               f.shape(shown->section, XCB_SHAPE_SK_BOUNDING).contains(r.center());
    })) << "the small section lost its circle";
    auto large = f.ask("frame 100 100 420 300", "framed ");
    ASSERT_TRUE(large);
    auto grown = parseShown(*large);
    ASSERT_TRUE(grown);
    expectShownWithItsBadge(f, *grown);

    // The same while the section is unmapped behind Qt's back: the new badge waits for it.
    ASSERT_TRUE(f.ask("hide", "hidden"));
    ASSERT_TRUE(f.ask("frame 100 100 144 90", "framed "));
    auto hiddenLarge = f.ask("frame 100 100 420 300", "framed ");
    ASSERT_TRUE(hiddenLarge);
    auto waiting = parseShown(*hiddenLarge);
    ASSERT_TRUE(waiting);
    ASSERT_NE(waiting->badge, 0u);
    EXPECT_TRUE(waitUntil([&] { return f.exists(waiting->badge); }));
    EXPECT_TRUE(f.unmapped(waiting->badge)) << "a badge shows without its section";
    auto shownAgain = f.show();
    ASSERT_TRUE(shownAgain);
    expectShownWithItsBadge(f, *shownAgain);
    grown = shownAgain;

    ASSERT_TRUE(f.ask("close", "closed"));
    EXPECT_TRUE(waitUntil([&] { return !f.exists(grown->badge); }))
        << "the badge window outlived its section";
}

}  // namespace
}  // namespace zelvaro
