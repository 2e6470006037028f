/*
 * Checks the editor's bar as a real Qt widget, then a section's editor window dragged by mouse
 * events on the real windowing. For the bar, callbacks append a word to a shared list, so a test
 * can read which action a click or key set off, and in what order. For the drags, one helper turns
 * global points into mouse events and tracks the pressed button, and the results are read back as
 * frames and cursor shapes. Qt's y grows downwards while a Frame's y grows upwards, so dragging a
 * bottom edge down lowers the frame's y.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "QtTestApplication.h"
#include "overlay/LayoutWindow.h"
#include "overlay/views/BlurredWindowBackground.h"
#include "overlay/views/EditorBarView.h"
#include "overlay/views/QtOverlayViews.h"
#include "platform/qt/QtCoordinates.h"
#include "platform/qt/QtPlatformWindow.h"
#include "platform/qt/QtWindowing.h"
#include "support/SimDesktop.h"

namespace zelvaro {
namespace {

class EditorBarViewTest : public ::testing::Test {
  protected:
    // Qt cannot construct a QWidget before its application object exists, so this has to run
    // before a test body makes its bar.
    EditorBarViewTest() { qtTestApplication(); }

    // The callbacks hold `this`, so a bar that uses them must not outlive the fixture. Focus
    // leaving the bar is recorded as "out" with the number passed, plus " back" when it leaves
    // backwards: "out 0 back".
    EditorActions recording() {
        EditorActions actions;
        actions.onNewSection = [this] { calls.emplace_back("new"); };
        actions.onSave = [this] { calls.emplace_back("save"); };
        actions.onCancel = [this] { calls.emplace_back("cancel"); };
        actions.onFocusOut = [this](int number, bool backwards) {
            calls.push_back("out " + std::to_string(number) + (backwards ? " back" : ""));
        };
        return actions;
    }
    std::vector<std::string> calls;
};

TEST_F(EditorBarViewTest, threeButtonsBetweenDividersNamedByTheirTextsCallTheirActions) {
    EditorBarView bar(recording(), true);
    bar.row().layout()->activate();  // as showing the window does
    std::vector<QToolButton*> buttons{&bar.newSectionButton(), &bar.saveButton(),
                                      &bar.cancelButton()};
    const std::vector<QString> texts{"New Section", "Save", "Cancel"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(buttons[i]->text(), texts[i]);
        EXPECT_EQ(buttons[i]->accessibleName(), texts[i]);
        EXPECT_EQ(buttons[i]->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_FALSE(buttons[i]->icon().isNull());
        // Side by side, left to right, each as high as the row.
        EXPECT_EQ(buttons[i]->height(), EditorBarView::rowHeight);
        // Strictly greater, not equal: there must be a gap between neighbouring buttons, where the
        // divider stands.
        if (i > 0) {
            EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x() + buttons[i - 1]->width());
        }
        buttons[i]->click();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "save", "cancel"}));
    // These are the two dividers. The search goes through all descendants, and QLabel is a QFrame
    // too, so a label added to the row would change this count.
    EXPECT_EQ(bar.row().findChildren<QFrame*>().size(), 2);
}

TEST_F(EditorBarViewTest, theRowIsFiftyHighInTheMiddleOnAPanelInsetBySeven) {
    for (bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "composited" : "no compositor");
        EditorBarView bar({}, composited);
        bar.resize(400, 100);
        // The row is centred in the height: (100 - 50) / 2 = 25. The panel behind it loses 7 on
        // both sides, so its width is 400 - 14 = 386.
        EXPECT_EQ(bar.row().geometry(), QRect(0, 25, 400, 50));
        EXPECT_EQ(bar.background().geometry(), QRect(7, 25, 386, 50));
        EXPECT_EQ(bar.background().isTranslucent(), composited);
        EXPECT_EQ(bar.background().fillColour().alpha() < 255, composited);
        if (composited) {
            // An empty region means that no mask is set, so the whole window is drawn and takes
            // clicks.
            EXPECT_TRUE(bar.mask().isEmpty());
        } else {
            // Only the rounded panel is drawn and takes clicks.
            EXPECT_TRUE(bar.mask().contains(QPoint(200, 50)));
            // The panel starts at x 7 and y 25, so (200, 10) lies above it and (3, 50) to its
            // left. (8, 26) is inside its rectangle and is left out by the rounding alone.
            EXPECT_FALSE(bar.mask().contains(QPoint(200, 10)));
            EXPECT_FALSE(bar.mask().contains(QPoint(3, 50)));
            EXPECT_FALSE(bar.mask().contains(QPoint(8, 26)));  // the rounded corner
        }
    }
}

TEST_F(EditorBarViewTest, returnSavesAndEscapeCancels) {
    EditorBarView bar(recording(), true);
    // The keys go to the bar itself, not to a button. Space therefore has nothing to press and
    // must leave no entry.
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &press);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "cancel"}));
}

TEST_F(EditorBarViewTest, tabGoesFromButtonToButtonAndPastTheRowsEndsOutOfTheBar) {
    EditorBarView bar(recording(), true);
    bar.show();
    bar.activateWindow();
    // hasFocus() is true only inside the active window, so the focus checks below mean nothing
    // until the window system has activated the bar.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    struct Case {
        QToolButton* from;
        int key;
        QToolButton* focusAfter;  // where the focus is after the key
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {&bar.newSectionButton(), Qt::Key_Tab, &bar.saveButton(), {}},
        {&bar.saveButton(), Qt::Key_Tab, &bar.cancelButton(), {}},
        {&bar.cancelButton(), Qt::Key_Tab, &bar.cancelButton(), {"out 0"}},
        {&bar.saveButton(), Qt::Key_Backtab, &bar.newSectionButton(), {}},
        {&bar.newSectionButton(), Qt::Key_Backtab, &bar.newSectionButton(), {"out 0 back"}},
        // Return saves whichever button has the focus; Space presses it.
        {&bar.cancelButton(), Qt::Key_Return, &bar.cancelButton(), {"save"}},
        {&bar.newSectionButton(), Qt::Key_Escape, &bar.newSectionButton(), {"cancel"}},
        {&bar.newSectionButton(), Qt::Key_Space, &bar.newSectionButton(), {"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from->text().toStdString() + " " +
                     QKeySequence(c.key).toString().toStdString());
        calls.clear();
        // Each case sets its own starting button and clears the recorded calls, so no case depends
        // on where the one before left the focus.
        c.from->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(c.from->hasFocus());
        // Keyboards produce Backtab with Shift held, so the simulated key carries that modifier
        // too.
        QTest::keyClick(c.from, static_cast<Qt::Key>(c.key),
                        c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(c.focusAfter->hasFocus());
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(EditorBarViewTest, theDrawnIconsShowWhereNoThemeHasThem) {
    for (const char* name : {"list-add", "document-save", "window-close"}) {
        SCOPED_TRACE(name);
        QImage image = EditorBarView::drawnIcon(name).pixmap(18, 18).toImage();
        ASSERT_FALSE(image.isNull());
        // Counts the pixels that are more than half opaque, whatever their colour. Of the 324 in
        // an 18 x 18 image, 11 to 161 must be so: fewer would be a blank icon, more a filled
        // block.
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 128) ++white;
        EXPECT_GT(white, 10);
        EXPECT_LT(white, 18 * 18 / 2);
    }
}

// The user drags an editor window on the real windowing: the window moves itself, the cursor
// shows the edges, and each step goes through the section's snapping.
class EditorWindowDragTest : public ::testing::Test {
  protected:
    EditorWindowDragTest() {
        qtTestApplication();
        desktop.setScreens({SimDesktop::makeScreen("Left", {0, 0, 1440, 900}),
                            SimDesktop::makeScreen("Right", {1440, -180, 1920, 1080})});
        // The pointer stands on the left screen, so the layout is laid out there and fractions are
        // taken of 1440 x 900.
        desktop.movePointer({700, 400});
    }

    // A mouse event at `global`, in Qt's global coordinates.
    void mouse(QWidget* widget, QEvent::Type type, QPoint global,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Mapped afresh for each event, because the window moves under the pointer during a drag
        // and an older local point would be stale.
        const QPoint local = widget->mapFromGlobal(global);
        // Qt's convention: a move names no button as its cause and lists the held ones in
        // `buttons`, while a release no longer lists the button let go. `pressed_` lets a move be
        // told apart as a drag or a hover.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && !pressed_)
                ? Qt::NoButton
                : Qt::LeftButton;
        QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, modifiers);
        if (type == QEvent::MouseButtonPress) pressed_ = true;
        if (type == QEvent::MouseButtonRelease) pressed_ = false;
        QCoreApplication::sendEvent(widget, &event);
    }

    SimDesktop desktop;
    QtWindowing windowing;
    QtOverlayViews views;
    bool pressed_ = false;
};

TEST_F(EditorWindowDragTest, dragsSnapToTheOtherSectionUnlessShiftIsHeld) {
    LayoutWindow layout("Work", {{0.5, 1.0, 0.0, 0.0}, {0.25, 0.25, 0.6, 0.3}}, windowing, views,
                        desktop, desktop);
    layout.startEditing();
    // The index counts from 0, so this is section 2. The cast to a reference throws if the
    // windowing made another kind of window.
    auto& window = dynamic_cast<QtPlatformWindow&>(layout.sectionWindows()[1]->editorWindow());
    QWidget* widget = window.widget();
    ASSERT_NE(widget, nullptr);
    const Frame start = window.frame();  // x 864: 144 right of section 1's edge at 720
    EXPECT_EQ(start.x, 864);

    // Moved by its body 140 to the left: 4 short of the edge, it snaps onto it.
    const QPoint body = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
    mouse(widget, QEvent::MouseButtonPress, body);
    mouse(widget, QEvent::MouseMove, body + QPoint(-140, 0));
    EXPECT_EQ(window.frame().x, 720);
    EXPECT_EQ(window.frame().width, start.width);
    // With Shift held it goes where the pointer says.
    mouse(widget, QEvent::MouseMove, body + QPoint(-140, 0), Qt::ShiftModifier);
    // The pointer has not moved since the snapped step; only Shift differs. Getting 864 - 140 =
    // 724 shows that a step is reckoned from the start of the drag and not from the snapped place.
    EXPECT_EQ(window.frame().x, 724);
    mouse(widget, QEvent::MouseButtonRelease, body + QPoint(-140, 0));

    // Resized from its bottom-right corner; the cursor says so before the press.
    const QPoint corner = widget->mapToGlobal(QPoint(widget->width() - 2, widget->height() - 2));
    mouse(widget, QEvent::MouseMove, corner);
    EXPECT_EQ(widget->cursor().shape(), Qt::SizeFDiagCursor);
    const Frame before = window.frame();
    mouse(widget, QEvent::MouseButtonPress, corner);
    mouse(widget, QEvent::MouseMove, corner + QPoint(30, 20));
    mouse(widget, QEvent::MouseButtonRelease, corner + QPoint(30, 20));
    // The left edge, at 724, is within reach of section 1's edge at 720 but is not being dragged,
    // so it must not snap. The top stays as well: the 20 downwards goes into the height and lowers
    // y.
    EXPECT_EQ(window.frame().x, before.x);
    EXPECT_EQ(window.frame().maxY(), before.maxY());
    EXPECT_EQ(window.frame().width, before.width + 30);
    EXPECT_EQ(window.frame().height, before.height + 20);

    struct Spot {
        QPoint at;
        Qt::CursorShape shape;
    };
    // Read after the resize, so that the spots lie on the window's present edges. The button is up
    // by now, so the moves below are hovers.
    const int w = widget->width(), h = widget->height();
    for (const Spot& spot :
         {Spot{{1, h / 2}, Qt::SizeHorCursor}, Spot{{w / 2, 1}, Qt::SizeVerCursor},
          Spot{{w - 1, 1}, Qt::SizeBDiagCursor}, Spot{{1, 1}, Qt::SizeFDiagCursor},
          Spot{{w / 2, h / 2}, Qt::ArrowCursor}}) {
        mouse(widget, QEvent::MouseMove, widget->mapToGlobal(spot.at));
        EXPECT_EQ(widget->cursor().shape(), spot.shape) << spot.at.x() << "," << spot.at.y();
    }
}

}  // namespace
}  // namespace zelvaro
