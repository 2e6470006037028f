#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTest>
#include <QToolButton>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QtTestApplication.h"
#include "overlay/LayoutWindow.h"
#include "overlay/views/BlurredWindowBackground.h"
#include "overlay/views/EditorBarView.h"
#include "overlay/views/EditorSectionView.h"
#include "overlay/views/QtOverlayViews.h"
#include "overlay/views/SectionView.h"
#include "platform/qt/AccessibleWindows.h"
#include "platform/qt/NativeWindowLayer.h"
#include "platform/qt/QtCoordinates.h"
#include "platform/qt/QtPlatformWindow.h"
#include "platform/qt/QtWindowing.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

// The offscreen screens of QtTestApplication in global coordinates: the right screen is
// 180 points taller and aligned at the top, so it reaches 180 below the primary's bottom.
const Screen leftScreen = SimDesktop::makeScreen("left", {0, 0, 1440, 900});
const Screen rightScreen = SimDesktop::makeScreen("right", {1440, -180, 1920, 1080});

TEST(QtCoordinatesTest, convertsGlobalFramesToQtsTopLeftOriginAndBack) {
    const QRect primary(0, 0, 1440, 900);
    struct Case {
        Frame frame;
        QRect qt;
    };
    const Case cases[] = {
        {{0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {{1440, -180, 1920, 1080}, {1440, 0, 1920, 1080}},
        {{360, 225, 720, 450}, {360, 225, 720, 450}},
        {{1920, 90, 960, 540}, {1920, 270, 960, 540}},
        {{0, 800, 100, 100}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtCoordinates::toQt(c.frame, primary), c.qt);
        EXPECT_EQ(QtCoordinates::fromQt(c.qt, primary), c.frame);
    }
    // A primary that does not start at Qt's origin shifts everything by its offset.
    EXPECT_EQ(QtCoordinates::toQt({0, 0, 100, 100}, QRect(200, 50, 800, 600)),
              QRect(200, 550, 100, 100));
    // Thirds of a screen round edge by edge, so neighbours still touch.
    QRect a = QtCoordinates::toQt({0, 0, 1000.0 / 3, 900}, primary);
    QRect b = QtCoordinates::toQt({1000.0 / 3, 0, 1000.0 / 3, 900}, primary);
    EXPECT_EQ(a.right() + 1, b.left());
}

class QtWindowingTest : public ::testing::Test {
  protected:
    QtWindowingTest() {
        qtTestApplication();
        desktop.setScreens({leftScreen, rightScreen});
        desktop.movePointer({2000, 100});
    }

    static QtPlatformWindow& qt(PlatformWindow& window) {
        return dynamic_cast<QtPlatformWindow&>(window);
    }

  public:
    static QWidget* widgetOf(PlatformWindow& window) { return qt(window).widget(); }

  protected:
    SimDesktop desktop;
    QtWindowing windowing;
    QtOverlayViews views;
};

// A native window layer that records what the Qt windowing asks of it, with Pictures that
// record what their view forwards and can refuse to hold pictures.
class RecordingLayer final : public NativeWindowLayer {
  public:
    struct Record {
        std::vector<std::string> calls;
        // What the pictures read of their look at their last present.
        int key = -1;
        int slot = -1;
        QSize pictureSize;
    };

    class RecordingPictures final : public Pictures {
      public:
        RecordingPictures(Record& record, const Look& look, bool holds)
            : record_(record), look_(look), holds_(holds) {}
        QRegion reshape() override {
            record_.calls.emplace_back("reshape");
            return look_.shapeWithoutBadge();
        }
        void unshape() override { record_.calls.emplace_back("unshape"); }
        bool present() override {
            record_.calls.emplace_back("present");
            record_.key = look_.pictureKey();
            record_.slot = look_.pictureSlot();
            record_.pictureSize = look_.picture().size();
            return holds_;
        }
        void follow() override { record_.calls.emplace_back("follow"); }
        void shown() override { record_.calls.emplace_back("shown"); }
        void hidden() override { record_.calls.emplace_back("hidden"); }
        void raised() override {}
        WId badgeWindow() const override { return 0; }

      private:
        Record& record_;
        const Look& look_;
        bool holds_;
    };

    RecordingLayer(Record& record, bool mapsDirectly, bool holdsPictures)
        : record_(record), mapsDirectly_(mapsDirectly), holdsPictures_(holdsPictures) {}

    bool compositorRunning() const override { return false; }
    void clearInputShape(QWidget&) override { record_.calls.emplace_back("clearInputShape"); }
    bool setShape(QWidget&, const QPainterPath& outline) override {
        const QRect box = outline.boundingRect().toRect();
        record_.calls.push_back("shape " + std::to_string(box.width()) + "x" +
                                std::to_string(box.height()));
        return true;
    }
    void setInputRegion(QWidget&, const QRegion& region) override {
        const QRect box = region.boundingRect();
        record_.calls.push_back("input " + std::to_string(region.rectCount()) + " " +
                                std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
                                std::to_string(box.width()) + "x" + std::to_string(box.height()));
    }
    bool map(QWidget&) override {
        record_.calls.emplace_back("map");
        return mapsDirectly_;
    }
    bool unmap(QWidget&) override {
        record_.calls.emplace_back("unmap");
        return mapsDirectly_;
    }
    void repaintBackground(QWidget&) override {}
    void setBlurBehind(QWidget&, const QRect& region) override {
        record_.calls.emplace_back("blur " + std::to_string(region.width()));
    }
    std::unique_ptr<Pictures> pictures(QWidget& window, const Look& look) override {
        if (window.parentWidget()) return nullptr;
        return std::make_unique<RecordingPictures>(record_, look, holdsPictures_);
    }

  private:
    Record& record_;
    bool mapsDirectly_;
    bool holdsPictures_;
};

std::vector<std::string> takeCalls(RecordingLayer::Record& record) {
    return std::exchange(record.calls, {});
}

using Calls = std::vector<std::string>;

// The calls of `calls` that are in `wanted`, in their order: moves and reshapes that Qt
// sends as it places a window are left out where they do not matter.
Calls only(const Calls& calls, const Calls& wanted) {
    Calls kept;
    for (const auto& call : calls) {
        if (std::find(wanted.begin(), wanted.end(), call) != wanted.end()) kept.push_back(call);
    }
    return kept;
}

// A click-through window is shown by Qt once, while being made ready, and from then on
// mapped and unmapped by the native layer alone, while Qt goes on taking it for shown.
TEST_F(QtWindowingTest, aPreparedClickThroughWindowIsMappedByTheNativeLayer) {
    const Calls mapping{"clearInputShape", "map", "unmap", "shown", "hidden"};
    for (const bool mapsDirectly : {true, false}) {
        SCOPED_TRACE(mapsDirectly ? "the layer maps" : "the layer cannot map");
        RecordingLayer::Record record;
        QtWindowing native(std::make_unique<RecordingLayer>(record, mapsDirectly, true));
        WindowSettings settings;
        settings.contentRect = {100, 100, 400, 300};
        settings.ignoresMouseEvents = true;
        auto window = native.createWindow(settings, views.sectionView(3, nullptr));
        window->prepare();
        QWidget* widget = qt(*window).widget();
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(window->isVisible());
        // Back where it belongs once made ready off every screen.
        EXPECT_EQ(widget->geometry(), QtCoordinates::toQt(settings.contentRect));
        // Shown by Qt, then unmapped by the layer; one that cannot be is hidden by Qt.
        EXPECT_EQ(only(takeCalls(record), mapping),
                  mapsDirectly ? (Calls{"clearInputShape", "shown", "unmap"})
                               : (Calls{"clearInputShape", "shown", "unmap", "hidden"}));
        EXPECT_EQ(widget->isVisible(), mapsDirectly);

        window->show();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(only(takeCalls(record), mapping), mapsDirectly
                                                        ? (Calls{"clearInputShape", "map"})
                                                        : (Calls{"clearInputShape", "shown"}));
        window->hide();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(widget->isVisible(), mapsDirectly);
        EXPECT_EQ(only(takeCalls(record), mapping),
                  mapsDirectly ? (Calls{"unmap"}) : (Calls{"unmap", "hidden"}));
    }
    // Without a native layer nothing is made ahead.
    WindowSettings settings;
    settings.ignoresMouseEvents = true;
    auto window = windowing.createWindow(settings, views.sectionView(3, nullptr));
    window->prepare();
    ASSERT_NE(qt(*window).widget(), nullptr);
    EXPECT_FALSE(qt(*window).widget()->isVisible());
}

// A section view says what it looks like; the layer's pictures show it. Where the server
// cannot hold them the view goes back to Qt's painting and its own shape.
TEST_F(QtWindowingTest, aSectionViewIsShownByTheLayersPicturesOrElseByQt) {
    const Calls showing{"present", "shown", "hidden", "unshape"};
    for (const bool holds : {true, false}) {
        SCOPED_TRACE(holds ? "pictures held" : "pictures refused");
        RecordingLayer::Record record;
        QtWindowing native(std::make_unique<RecordingLayer>(record, true, holds));
        WindowSettings settings;
        settings.contentRect = {100, 100, 400, 300};
        settings.ignoresMouseEvents = true;
        auto window = native.createWindow(settings, views.sectionView(6, nullptr));
        auto* view = qobject_cast<SectionView*>(qt(*window).widget());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->drawnByServer());
        EXPECT_TRUE(view->testAttribute(Qt::WA_PaintOnScreen));

        window->show();
        // The look at its size, number and highlight, presented before the map.
        EXPECT_EQ(record.key, 6);
        EXPECT_EQ(record.slot, 0);
        EXPECT_EQ(record.pictureSize, QSize(400, 300));
        EXPECT_EQ(view->drawnByServer(), holds);
        const Calls shown = takeCalls(record);
        if (holds) {
            EXPECT_EQ(only(shown, showing), (Calls{"present", "shown"}));
            // Without a compositor the view is shaped, and the pictures choose the shape.
            EXPECT_NE(std::find(shown.begin(), shown.end(), "reshape"), shown.end());
            EXPECT_EQ(view->mask(), view->borderRegion());
            view->setHighlighted(true);
            EXPECT_EQ(takeCalls(record), (Calls{"present"}));
            EXPECT_EQ(record.slot, 1);
            view->move(200, 200);
            EXPECT_EQ(takeCalls(record), (Calls{"follow"}));
            view->setShaped(false);
            EXPECT_EQ(takeCalls(record), (Calls{"unshape"}));
            EXPECT_TRUE(view->mask().isEmpty());
            window->hide();
            EXPECT_EQ(only(takeCalls(record), showing), Calls{});  // unmapped by the layer
            view->hide();
            EXPECT_EQ(takeCalls(record), (Calls{"hidden"}));
        } else {
            EXPECT_EQ(only(shown, showing), (Calls{"present"}));
            EXPECT_EQ(view->mask(), view->outlineRegion());
            EXPECT_FALSE(view->testAttribute(Qt::WA_PaintOnScreen));
            // From now on Qt alone paints it.
            view->setHighlighted(true);
            view->move(200, 200);
            view->resize(300, 200);
            EXPECT_TRUE(takeCalls(record).empty());
            EXPECT_EQ(view->mask(), view->outlineRegion());
        }
    }
}

TEST_F(QtWindowingTest, aCompositedEditorBarAsksTheLayerToBlurBehindItsPanel) {
    RecordingLayer::Record record;
    QtWindowing native(std::make_unique<RecordingLayer>(record, true, true));
    native.setCompositorRunning(true);
    WindowSettings settings;
    settings.contentRect = {100, 100, 600, 120};
    settings.acceptsKeys = true;
    auto bar = native.createWindow(settings, views.editorBar({}));
    bar->show();
    ASSERT_TRUE(qt(*bar).isComposited());
    const Calls calls = takeCalls(record);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("blur ", 0), 0u);
    EXPECT_LT(std::stoi(calls[0].substr(5)), 600);  // the panel, inset in the window
}

TEST_F(QtWindowingTest, sectionsLandWhereTheirGlobalFramesSayInQtCoordinates) {
    LayoutWindow layout("Work", {{0.5, 0.5, 0.25, 0.25}, {0.5, 1.0, 0.0, 0.0}}, windowing, views,
                        desktop, desktop);
    layout.show();
    QtPlatformWindow& first = qt(layout.sectionWindows()[0]->window());
    QtPlatformWindow& second = qt(layout.sectionWindows()[1]->window());
    EXPECT_EQ(first.widget()->geometry(), QRect(1920, 270, 960, 540));
    EXPECT_EQ(second.widget()->geometry(), QRect(1440, 0, 960, 1080));
    EXPECT_EQ(first.frame(), (Frame{1920, 90, 960, 540}));
    EXPECT_TRUE(first.widget()->isVisible());
    EXPECT_FALSE(qt(layout.sectionWindows()[0]->editorWindow()).widget()->isVisible());
    // The layout window draws nothing: it is shown and placed, but never made on screen.
    EXPECT_TRUE(layout.window().isVisible());
    EXPECT_EQ(layout.window().frame(), rightScreen.visibleFrame);
    EXPECT_EQ(qt(layout.window()).widget(), nullptr);

    // A move by hand is read back from where the window is.
    auto* editor = qt(layout.sectionWindows()[0]->editorWindow()).widget();
    editor->move(1500, 100);
    EXPECT_EQ(layout.sectionWindows()[0]->editorWindow().frame(), (Frame{1500, 260, 960, 540}));

    layout.hide();
    EXPECT_FALSE(first.widget()->isVisible());
    EXPECT_FALSE(layout.window().isVisible());
    EXPECT_EQ(qt(layout.window()).widget(), nullptr);
}

TEST_F(QtWindowingTest, overlayWindowsPassClicksAndNeverTakeFocus) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<WindowContent>()> content;
        bool ignoresMouseEvents;
    };
    const Case cases[] = {
        {"section view", [this] { return views.sectionView(5, nullptr); }, true},
        {"editor section view", [this] { return views.editorSectionView(5, {}, {}); }, false},
        {"editor bar", [this] { return views.editorBar({}); }, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSettings settings;
        settings.contentRect = {100, 100, 400, 300};
        settings.ignoresMouseEvents = c.ignoresMouseEvents;
        auto window = windowing.createWindow(settings, c.content());
        QWidget* widget = qt(*window).widget();
        Qt::WindowFlags flags = widget->windowFlags();
        EXPECT_TRUE(flags & Qt::X11BypassWindowManagerHint);
        EXPECT_TRUE(flags & Qt::FramelessWindowHint);
        EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
        EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(bool(flags & Qt::WindowTransparentForInput), c.ignoresMouseEvents);
    }
}

TEST_F(QtWindowingTest, withoutACompositorASectionIsShapedToItsOutlineButItsEditorIsWhole) {
    WindowSettings settings;
    settings.contentRect = {100, 100, 400, 300};
    auto window = windowing.createWindow(settings, views.sectionView(2, nullptr));
    window->show();
    ASSERT_FALSE(qt(*window).isComposited());  // the offscreen platform has none
    auto* view = qobject_cast<SectionView*>(qt(*window).widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->number(), 2);
    EXPECT_EQ(view->mask(), view->outlineRegion());
    EXPECT_FALSE(view->testAttribute(Qt::WA_TranslucentBackground));

    auto editor = windowing.createWindow(settings, views.editorSectionView(2, {}, {}));
    editor->show();
    auto* editorView = qobject_cast<EditorSectionView*>(qt(*editor).widget());
    ASSERT_NE(editorView, nullptr);
    // Shaped to its outline it could be dragged only by its border and circle: it stays a
    // plain, opaque panel that takes a press anywhere.
    EXPECT_TRUE(editorView->mask().isEmpty());
}

TEST_F(QtWindowingTest, anEditorSectionWindowShowsItsNumberAndItsButtonDeletesTheSection) {
    LayoutWindow layout("Work", {{0.5, 1.0, 0.0, 0.0}, {0.5, 1.0, 0.5, 0.0}}, windowing, views,
                        desktop, desktop);
    layout.startEditing();
    auto* view =
        qobject_cast<EditorSectionView*>(qt(layout.sectionWindows()[1]->editorWindow()).widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->number(), 2);
    EXPECT_EQ(view->label().text(), "2");
    view->deleteButton().click();
    ASSERT_EQ(layout.sectionWindows().size(), 1u);
    EXPECT_EQ(layout.sectionWindows()[0]->number(), 1);
}

TEST_F(QtWindowingTest, levelsAndFramesSurviveOrderingAndCloseEndsTheWindow) {
    // With content the window is a widget; without, only its place and state are kept.
    for (const bool withContent : {true, false}) {
        SCOPED_TRACE(withContent ? "section view" : "no content");
        WindowSettings settings;
        settings.contentRect = {10.25, 20.5, 300.5, 200.25};
        settings.level = sectionOverlayLevel;
        auto window =
            windowing.createWindow(settings, withContent ? views.sectionView(1, nullptr) : nullptr);
        EXPECT_EQ(window->frame(), settings.contentRect);  // exact while not moved
        window->show();
        window->setStackingLevel(editorBarLevel);
        EXPECT_EQ(window->stackingLevel(), editorBarLevel);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(qt(*window).widget() != nullptr, withContent);
        QCursor::setPos(2000, 500);
        window->center();
        const QRect centred = QtCoordinates::toQt(window->frame());
        EXPECT_TRUE(QRect(1440, 0, 1920, 1080).contains(centred.center()));
        if (withContent) {
            EXPECT_EQ(qt(*window).widget()->geometry(), centred);
        }
        window->hide();
        EXPECT_FALSE(window->isVisible());
        window->show();

        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(qt(*window).widget(), nullptr);
        window->show();  // does nothing now
        EXPECT_FALSE(window->isVisible());
    }
}

// A native layer that places windows and reads the pointer, as Wayland's needs: it records
// each placement and holds each pointer read until the test answers it.
class PlacingLayer final : public NativeWindowLayer {
  public:
    struct Placement {
        QRect rect;
        int level = 0;
    };
    std::vector<Placement> placements;
    std::vector<PointerRead> reads;

    bool compositorRunning() const override { return true; }
    void clearInputShape(QWidget&) override {}
    bool map(QWidget&) override { return false; }
    bool unmap(QWidget&) override { return false; }
    void repaintBackground(QWidget&) override {}
    void setBlurBehind(QWidget&, const QRect&) override {}
    std::unique_ptr<Pictures> pictures(QWidget&, const Look&) override { return nullptr; }
    bool placesWindows() const override { return true; }
    void placeWindow(QWidget&, const QRect& rect, int level) override {
        placements.push_back({rect, level});
    }
    bool readsPointer() const override { return true; }
    void readPointer(PointerRead done) override { reads.push_back(std::move(done)); }
    std::optional<QRect> area;
    std::optional<QRect> areaUnderPointer() override { return area; }

    // Answers the oldest read still out.
    void answer(std::optional<QPoint> global, Qt::KeyboardModifiers modifiers = {}) {
        ASSERT_FALSE(reads.empty());
        PointerRead done = std::move(reads.front());
        reads.erase(reads.begin());
        done(global, modifiers);
    }
};

void sendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    // Where the layer reads the pointer, the event's own screen position is not to be
    // trusted (on Wayland it is the window's position as Qt guesses it): a wrong one here.
    QMouseEvent event(type, QPointF(local), QPointF(-1000, -1000), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Where Qt cannot place windows, the layer places each where its frame says at every show
// and change, and a drag follows the pointer the layer reads, one read at a time, ending
// with the pointer read after the release; Qt's own idea of where the window is counts
// for nothing.
TEST(QtWindowingPlacingLayerTest, theLayerPlacesTheWindowsAndADragFollowsThePointerItReads) {
    qtTestApplication();
    auto owned = std::make_unique<PlacingLayer>();
    PlacingLayer& layer = *owned;
    QtWindowing windowing(std::move(owned));
    QtOverlayViews views;
    WindowSettings settings;
    settings.contentRect = {100, 300, 300, 200};
    settings.level = sectionEditorLevel;
    settings.borderless = false;
    settings.movableByBackground = true;
    auto window = windowing.createWindow(settings, views.sectionView(1, nullptr));
    const QRect start = QtCoordinates::toQt(settings.contentRect);
    window->show();
    ASSERT_FALSE(layer.placements.empty());
    EXPECT_EQ(layer.placements.back().rect, start);
    EXPECT_EQ(layer.placements.back().level, sectionEditorLevel);
    window->setStackingLevel(editorBarLevel);
    EXPECT_EQ(layer.placements.back().level, editorBarLevel);
    window->setFrame({200, 300, 300, 200});
    const QRect moved = QtCoordinates::toQt(Frame{200, 300, 300, 200});
    EXPECT_EQ(layer.placements.back().rect, moved);

    QWidget& widget = *QtWindowingTest::widgetOf(*window);
    // Qt on Wayland takes every window for one at its screen's corner.
    widget.move(0, 0);
    EXPECT_EQ(window->frame(), (Frame{200, 300, 300, 200}));
    const std::size_t placed = layer.placements.size();
    const QPoint grip(150, 100);
    const QPoint pressedAt = moved.topLeft() + grip;
    sendMouse(widget, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, grip + QPoint(3, 0), Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, grip + QPoint(6, 0), Qt::LeftButton);
    // One read at a time, and nothing placed before it is answered.
    EXPECT_EQ(layer.reads.size(), 1u);
    EXPECT_EQ(layer.placements.size(), placed);

    layer.answer(pressedAt + QPoint(100, 40));
    EXPECT_EQ(layer.placements.back().rect, moved.translated(100, 40));
    // The second move came while the read was out: the pointer is read again.
    ASSERT_EQ(layer.reads.size(), 1u);
    sendMouse(widget, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    layer.answer(pressedAt + QPoint(120, 40));
    EXPECT_EQ(layer.placements.back().rect, moved.translated(120, 40));
    // The release's own place is read before the drag ends.
    ASSERT_EQ(layer.reads.size(), 1u);
    sendMouse(widget, QEvent::MouseMove, grip + QPoint(50, 50), Qt::NoButton);
    layer.answer(pressedAt + QPoint(125, 45));
    EXPECT_TRUE(layer.reads.empty());
    const QRect dropped = moved.translated(125, 45);
    EXPECT_EQ(layer.placements.back().rect, dropped);
    EXPECT_EQ(window->frame(), QtCoordinates::fromQt(dropped));
    // After the drag the pointer moves nothing.
    sendMouse(widget, QEvent::MouseMove, grip + QPoint(9, 9), Qt::NoButton);
    EXPECT_TRUE(layer.reads.empty());

    // A read that finds no pointer ends a released drag where it was.
    sendMouse(widget, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    const std::size_t before = layer.placements.size();
    layer.answer(std::nullopt);
    EXPECT_TRUE(layer.reads.empty());
    EXPECT_EQ(layer.placements.size(), before);
    EXPECT_EQ(window->frame(), QtCoordinates::fromQt(dropped));

    // A read still out when the next drag begins is that earlier drag's: it moves nothing.
    sendMouse(widget, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, grip + QPoint(1, 0), Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, grip + QPoint(2, 0), Qt::LeftButton);
    ASSERT_EQ(layer.reads.size(), 2u);
    const std::size_t beforeStale = layer.placements.size();
    layer.answer(dropped.topLeft() + grip + QPoint(300, 0));
    EXPECT_EQ(layer.placements.size(), beforeStale);
    layer.answer(dropped.topLeft() + grip + QPoint(-10, 0));
    EXPECT_EQ(layer.placements.back().rect, dropped.translated(-10, 0));
    sendMouse(widget, QEvent::MouseButtonRelease, grip, Qt::NoButton);
    layer.answer(dropped.topLeft() + grip + QPoint(-10, 0));
    EXPECT_TRUE(layer.reads.empty());

    // Centred on the area the layer finds under the pointer, wherever Qt's cursor is.
    QCursor::setPos(100, 100);
    layer.area = QRect(1440, 32, 1920, 1048);
    window->center();
    EXPECT_EQ(layer.placements.back().rect.center(), layer.area->center());
    EXPECT_EQ(QtCoordinates::toQt(window->frame()), layer.placements.back().rect);
    window->close();
}

// A screen reader sees each window as a frame named for what it shows, a window that Qt takes
// for shown while it is off the screen as not showing, and the bar's dividers as separators.
TEST_F(QtWindowingTest, theWindowsAreNamedFramesThatShowOnlyWhileOnTheScreen) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<WindowContent>()> content;
        QString accessibleName;
    };
    const Case cases[] = {
        {"section view", [this] { return views.sectionView(5, nullptr); }, "Section 5"},
        {"editor section view", [this] { return views.editorSectionView(5, {}, {}); }, "Section 5"},
        {"editor bar", [this] { return views.editorBar({}); }, "Section Editor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSettings settings;
        settings.contentRect = {100, 100, 400, 300};
        auto window = windowing.createWindow(settings, c.content());
        window->show();
        QWidget* widget = qt(*window).widget();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Window);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.accessibleName);
        EXPECT_FALSE(accessible->state().invisible);
        AccessibleWindows::setOffScreen(*widget, true);
        EXPECT_TRUE(widget->isVisible()) << "for Qt";
        EXPECT_TRUE(accessible->state().invisible);
        AccessibleWindows::setOffScreen(*widget, false);
        EXPECT_FALSE(accessible->state().invisible);
        for (QFrame* line : widget->findChildren<QFrame*>()) {
            if (line->frameShape() != QFrame::VLine) continue;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::Separator);
        }
    }
}

TEST_F(QtWindowingTest, aWindowGivenTheFocusHasItOnItsFirstOrLastControl) {
    WindowSettings settings;
    settings.contentRect = {100, 100, 400, 100};
    settings.acceptsKeys = true;
    settings.borderless = false;
    auto bar = windowing.createWindow(settings, views.editorBar({}));
    auto* view = qobject_cast<EditorBarView*>(qt(*bar).widget());
    ASSERT_NE(view, nullptr);
    bar->takeFocus(FocusEntry::first);  // not shown: nothing
    EXPECT_FALSE(view->isActiveWindow());
    bar->show();
    for (const FocusEntry entry : {FocusEntry::last, FocusEntry::first}) {
        bar->takeFocus(entry);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        QToolButton& expected =
            entry == FocusEntry::first ? view->newSectionButton() : view->cancelButton();
        EXPECT_TRUE(QTest::qWaitFor([&] { return expected.hasFocus(); }))
            << (entry == FocusEntry::first ? "first" : "last");
    }
}

// Without a compositor the bar is cut to its rounded panel at the device's pixels, by the
// native layer, once it has a window; before that, and without a layer, by Qt's mask.
TEST_F(QtWindowingTest, theBarIsShapedToItsPanelByTheNativeLayerOnceShown) {
    RecordingLayer::Record record;
    QtWindowing native(std::make_unique<RecordingLayer>(record, true, true));
    native.setCompositorRunning(false);
    WindowSettings settings;
    settings.contentRect = {100, 100, 400, 100};
    settings.acceptsKeys = true;
    settings.borderless = false;
    auto bar = native.createWindow(settings, views.editorBar({}));
    QWidget* widget = qt(*bar).widget();
    EXPECT_FALSE(widget->mask().isEmpty()) << "Qt's mask until there is a window";
    takeCalls(record);
    bar->show();
    const Calls calls = takeCalls(record);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "shape 386x50"), calls.end());
    EXPECT_TRUE(widget->mask().isEmpty());

    // At twice the pixels, the corners' steps are a device pixel, not two.
    const QPainterPath outline = qobject_cast<EditorBarView*>(widget)->background().outline();
    const QRegion fine = NativeWindowLayer::deviceRegion(outline, 2);
    const QRegion coarse = NativeWindowLayer::deviceRegion(outline, 1);
    QTransform twice;
    twice.scale(2, 2);
    EXPECT_GT(fine.rectCount(), twice.map(coarse).rectCount());
    EXPECT_NE(fine, twice.map(coarse));
}

TEST_F(QtWindowingTest, anEditorWindowTakesClicksOnlyWithinItsInputAreaWhereverItMoves) {
    RecordingLayer::Record record;
    QtWindowing native(std::make_unique<RecordingLayer>(record, true, true));
    WindowSettings settings;
    settings.contentRect = {100, 0, 400, 300};  // down to the bottom of the left screen
    settings.borderless = false;
    settings.movableByBackground = true;
    settings.acceptsKeys = true;
    auto window = native.createWindow(settings, views.editorSectionView(1, {}, {}));
    // The work area ends 25 above the screen's bottom, where a panel is.
    window->setInputArea(Frame{0, 25, 1440, 875});
    window->show();
    const Calls inputs{"input 1 0,0 400x275", "input 0 0,0 0x0"};
    EXPECT_EQ(only(takeCalls(record), inputs), (Calls{"input 1 0,0 400x275"}));
    window->setFrame({100, 100, 400, 300});  // wholly within: every click again
    EXPECT_EQ(only(takeCalls(record), inputs), (Calls{"input 0 0,0 0x0"}));
    window->setFrame({100, 10, 400, 300});
    EXPECT_EQ(only(takeCalls(record), {"input 1 0,0 400x285"}), (Calls{"input 1 0,0 400x285"}));
    window->setInputArea(std::nullopt);
    EXPECT_EQ(only(takeCalls(record), inputs), (Calls{"input 0 0,0 0x0"}));
}

}  // namespace
}  // namespace zelvaro
