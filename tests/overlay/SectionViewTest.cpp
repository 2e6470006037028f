/*
 * Draws SectionView and EditorSectionView into transparent images and checks pixels against
 * opacities worked out by hand, then sends the editor view keys and clicks and checks which
 * callbacks run. The drawing tests share one path: a view is sized, render paints it, and
 * expectSelection compares a pixel with what stackedAlpha gives for the layers lying there. Most
 * views are never shown, so no resize event places their children; the editor tests that check
 * geometry or pixels therefore call layoutChildren after resize.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "QtTestApplication.h"
#include "overlay/views/EditorSectionView.h"
#include "overlay/views/SectionView.h"

namespace zelvaro {
namespace {

// Asks for DrawChildren alone, without DrawWindowBackground, so the image holds just what the view
// and its children draw, and its alpha can be compared with the layers' opacities.
QImage render(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour and opacity that `layers` of the selection colour, drawn one over the other at
// these opacities, leave on a transparent pixel.
double stackedAlpha(std::initializer_list<double> layers) {
    // Each layer lets 1 - alpha of what lies below through. For {0.1, 0.75} that leaves 0.9, then
    // 0.225, so 0.775 is returned. The order does not matter, and an empty list gives 0.
    double clear = 1;
    for (double alpha : layers) clear *= 1 - alpha;
    return 1 - clear;
}

// pixelColor undoes the premultiplication, so even a faint layer compares directly with the
// selection colour; rounding to 8 bits before that costs a few steps, hence the tolerance of 3.
void expectSelection(const QImage& image, QPoint at, double alpha) {
    SCOPED_TRACE(testing::Message() << "at " << at.x() << "," << at.y());
    QColor pixel = image.pixelColor(at);
    QColor selection = SectionView::selectionColour();
    EXPECT_NEAR(pixel.alphaF(), alpha, 0.02);
    EXPECT_NEAR(pixel.red(), selection.red(), 3);
    EXPECT_NEAR(pixel.green(), selection.green(), 3);
    EXPECT_NEAR(pixel.blue(), selection.blue(), 3);
}

// Width of the run of circle-filled pixels along one row, through the view's centre column.
int chordWidth(const QImage& image, int row, double minAlpha) {
    // The centre pixel is taken as filled without a look, so the result is at least 1 even on an
    // empty row.
    int centre = image.width() / 2;
    int left = centre, right = centre;
    while (left > 0 && image.pixelColor(left - 1, row).alphaF() >= minAlpha) --left;
    while (right < image.width() - 1 && image.pixelColor(right + 1, row).alphaF() >= minAlpha)
        ++right;
    return right - left + 1;
}

// A QWidget cannot be built without a QApplication, so the fixture asks for one before the test
// body runs.
class SectionViewTest : public ::testing::Test {
  protected:
    SectionViewTest() { qtTestApplication(); }
};

TEST_F(SectionViewTest, drawsTheBorderTheFillAndTheCircleInTheSelectionColour) {
    struct Case {
        QSize size;
        int number;
    };
    const Case cases[] = {{{600, 400}, 1}, {{600, 400}, 12}, {{900, 250}, 7}};
    // The layers leave 0.1 for the fill, 0.775 for the border and 0.325 for the circle, far enough
    // apart for a tolerance of 0.02 to tell them from each other.
    const double fill = stackedAlpha({0.1});
    const double border = stackedAlpha({0.1, 0.75});
    const double circle = stackedAlpha({0.1, 0.25});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << " #" << c.number);
        SectionView view(c.number);
        view.resize(c.size);
        QImage image = render(view);
        const int w = c.size.width(), h = c.size.height();

        for (QPoint p :
             {QPoint(2, h / 2), QPoint(w - 3, h / 2), QPoint(w / 2, 2), QPoint(w / 2, h - 3)})
            expectSelection(image, p, border);
        expectSelection(image, QPoint(20, 20), fill);
        expectSelection(image, QPoint(w - 20, h - 20), fill);
        // Just inside the circle's top, above the number.
        QRectF ring = view.circleRect();
        // The outline is 4 wide and reaches 2 pixels inwards, so 8 pixels down is clear of it and
        // shows only fill and circle.
        expectSelection(image, QPoint(w / 2, static_cast<int>(ring.top()) + 8), circle);
        // The corner is rounded off: its outermost pixel is nearly clear.
        EXPECT_LT(image.pixelColor(0, 0).alphaF(), 0.3);
        // The number is drawn at full opacity somewhere near the centre.
        bool opaque = false;
        // Where the strokes fall depends on the font, so a box of 80 by 60 is searched until one
        // pixel passes. Fill and circle leave only 0.325, far below the limit.
        for (int y = h / 2 - 30; y < h / 2 + 30 && !opaque; ++y)
            for (int x = w / 2 - 40; x < w / 2 + 40 && !opaque; ++x)
                opaque = image.pixelColor(x, y).alphaF() > 0.97;
        EXPECT_TRUE(opaque);
    }
}

// On X11 the server shows the view's picture instead of Qt painting it: the picture must be
// what Qt would paint for the window, over its background, at every size and highlight.
TEST_F(SectionViewTest, itsPictureIsTheWindowAsQtPaintsIt) {
    struct Case {
        QSize size;
        bool translucent;
        bool highlighted;
    };
    const Case cases[] = {{{600, 400}, false, false},
                          {{600, 400}, true, false},
                          {{320, 900}, false, true},
                          {{320, 900}, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height()
                                        << (c.translucent ? " translucent" : " opaque")
                                        << (c.highlighted ? " highlighted" : ""));
        SectionView view(4);
        if (c.translucent) view.setAttribute(Qt::WA_TranslucentBackground);
        view.resize(c.size);
        view.setHighlighted(c.highlighted);
        const QImage picture = view.contentImage();
        // Unlike render above, grab also paints the window background unless the view is
        // translucent. Both images end up premultiplied, so pixel returns values of the same kind
        // from each.
        const QImage painted =
            view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(picture.size(), painted.size());
        int worst = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = picture.pixel(x, y), b = painted.pixel(x, y);
                worst =
                    std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(worst, 1);
        // Where the window is not translucent the fill lies over the window colour, opaque.
        EXPECT_NEAR(qAlpha(picture.pixel(40, 40)), c.translucent ? (c.highlighted ? 77 : 26) : 255,
                    1);
    }
}

TEST_F(SectionViewTest, theCircleGrowsWithTheNumberUntilItIsAsHighAsThePaddedText) {
    auto diameter = [](int number) {
        SectionView view(number);
        view.resize(800, 600);
        QImage image = render(view);
        // Below the text, through the circle: measured on the drawn pixels, not the layout.
        QRectF circle = view.circleRect();
        // Three tenths of the height below the centre. With a diameter of 150 centred at y 300
        // this is row 345, whose middle lies 45.5 below the centre, so the expected chord is 2 *
        // sqrt(77² - 45.5²), about 124.
        int row = static_cast<int>(circle.center().y() + circle.height() * 0.3);
        // 0.3 lies between the bare fill's 0.1 and the 0.325 of fill and circle together, so the
        // run ends where the circle does.
        int chord = chordWidth(image, row, 0.3);
        // The outline's line reaches half its width of 4 beyond the circle.
        double expected = 2 * std::sqrt(std::pow(circle.height() / 2 + 2, 2) -
                                        std::pow(row + 0.5 - circle.center().y(), 2));
        EXPECT_NEAR(chord, expected, 3) << "number " << number;
        return circle.width();
    };
    // Expected sizes are measured from numberFont instead of fixed, since font metrics differ
    // between machines.
    QFontMetricsF metrics(SectionView::numberFont());
    double one = diameter(1);
    double twelve = diameter(12);
    double wide = diameter(12345);
    EXPECT_NEAR(one, metrics.horizontalAdvance("1") + 100, 0.01);
    EXPECT_GT(twelve, one);
    // Once the text is wider than high, the height decides.
    EXPECT_NEAR(twelve, std::min(metrics.horizontalAdvance("12"), metrics.height()) + 100, 0.01);
    EXPECT_NEAR(wide, metrics.height() + 100, 0.01);
}

TEST_F(SectionViewTest, theOutlineRegionCoversTheBorderAndTheCircleOnly) {
    SectionView view(3);
    view.resize(600, 400);
    QRegion region = view.outlineRegion();
    EXPECT_TRUE(region.contains(QPoint(2, 200)));
    EXPECT_TRUE(region.contains(QPoint(300, 397)));
    EXPECT_TRUE(region.contains(QPoint(300, 200)));  // the circle's centre
    EXPECT_FALSE(region.contains(QPoint(30, 30)));
    EXPECT_FALSE(region.contains(QPoint(0, 0)));  // rounded-off corner

    view.setShaped(true);
    EXPECT_EQ(view.mask(), region);
    view.show();  // a hidden widget hears of its new size only when shown
    // The new size must rebuild the mask: x 297 lies on the right border of a view 300 wide, while
    // the old mask had that border near 597.
    view.resize(300, 200);
    EXPECT_TRUE(view.mask().contains(QPoint(297, 100)));
    view.setShaped(false);
    // An empty mask means no mask at all in Qt, so the whole rectangle, fill included, shows
    // again.
    EXPECT_TRUE(view.mask().isEmpty());
}

// The circle is a fixed 150 square centred in the view and may hang over its edges: at 120x90 it
// starts at (-15, -30).
TEST_F(SectionViewTest, editorViewKeepsItsCircleAndButtonAtEverySize) {
    for (QSize size : {QSize(600, 400), QSize(120, 90)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        EditorSectionView view;
        view.label().setText("4");
        view.resize(size);
        view.layoutChildren();
        EXPECT_EQ(view.circleView().size(), QSize(150, 150));
        const int w = size.width(), h = size.height();
        EXPECT_EQ(view.circleView().geometry(), QRect((w - 150) / 2, (h - 150) / 2, 150, 150));
        QRect label = view.label().geometry();
        EXPECT_NEAR(label.x() + label.width() / 2.0, w / 2.0, 1);
        EXPECT_NEAR(label.y() + label.height() / 2.0, h / 2.0, 1);
        // A section shorter than three buttons gets a smaller one (the next test).
        if (std::min(w, h) >= 240) {
            EXPECT_EQ(view.deleteButton().geometry(), QRect(size.width() - 90, 10, 80, 80));
        }

        QImage image = render(view);
        // Fill at 0.1 and the border whose inner half lies in the view; in a small view the
        // circle, cut off by the edges, lies over them too.
        QPoint top(w / 2, 1);
        // At 600x400 the circle starts at y 125 and misses the point, leaving 0.775; at 120x90 it
        // covers the point, and the third layer brings the alpha to 0.83.
        bool inCircle = QRegion(view.circleView().geometry(), QRegion::Ellipse).contains(top);
        expectSelection(image, top,
                        inCircle ? stackedAlpha({0.1, 0.75, 0.25}) : stackedAlpha({0.1, 0.75}));
        EXPECT_FALSE(view.deleteButton().icon().isNull());
    }
}

TEST_F(SectionViewTest, inASmallSectionTheNumberStaysWholeAndClearOfTheButton) {
    struct Case {
        QSize size;
        const char* number;
    };
    const Case cases[] = {{{40, 40}, "4"},  {{40, 40}, "12"},  {{40, 300}, "7"},
                          {{300, 40}, "7"}, {{90, 60}, "123"}, {{239, 239}, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << " " << c.number);
        EditorSectionView view;
        view.label().setText(c.number);
        view.resize(c.size);
        view.layoutChildren();
        const QRect inside(QPoint(0, 0), c.size);
        const QRect button = view.deleteButton().geometry();
        const QRect label = view.label().geometry();
        // The button stays off the strip along the edges that resizes the window.
        EXPECT_TRUE(inside.adjusted(6, 6, -6, -6).contains(button))
            << button.x() << "," << button.y();
        EXPECT_GE(button.width(), 12);
        EXPECT_TRUE(inside.contains(label));
        EXPECT_FALSE(label.intersects(button));
        // pixelSize is -1 for a font sized in points, so this also requires the size to be set in
        // pixels.
        EXPECT_GE(view.label().font().pixelSize(), 12);
        EXPECT_GE(label.width(), QFontMetrics(view.label().font()).horizontalAdvance(c.number));
    }
}

TEST_F(SectionViewTest, theEditorViewDrawsItsNumber) {
    for (QSize size : {QSize(400, 300), QSize(40, 40)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        EditorSectionView view;
        view.label().setText("8");
        view.resize(size);
        view.layoutChildren();
        QImage image = render(view);
        // The digit's strokes: pixels of the selection colour at full opacity in its box.
        const QRect box = view.label().geometry();
        // Fill, border and circle together leave 0.83 at most, so it takes the number to get past
        // 0.95. QRect's bottom and right are the last pixels inside, hence <= in the loops.
        int solid = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixelColor(x, y).alphaF() > 0.95) ++solid;
        EXPECT_GT(solid, box.width() * box.height() / 20);
    }
}

// Key events are sent straight to the view, so it needs neither focus nor a window on screen.
TEST_F(SectionViewTest, theKeysOfAnEditorViewCallTheEditorsActionsWithItsNumber) {
    EditorSectionView view;
    view.setNumber(3);
    std::vector<std::string> calls;
    // Gives the actions that carry a number one form: name, number and two values. Delete pads
    // with zeros, and a backwards focus change is written as 1.
    const auto record = [&calls](const std::string& what, int number, int a, int b) {
        calls.push_back(what + " " + std::to_string(number) + " " + std::to_string(a) + " " +
                        std::to_string(b));
    };
    view.actions.onNewSection = [&] { calls.emplace_back("new"); };
    view.actions.onSave = [&] { calls.emplace_back("save"); };
    view.actions.onCancel = [&] { calls.emplace_back("cancel"); };
    view.actions.onMove = [&](int number, int right, int down) {
        record("move", number, right, down);
    };
    view.actions.onResize = [&](int number, int wider, int taller) {
        record("resize", number, wider, taller);
    };
    view.actions.onDelete = [&](int number) { record("delete", number, 0, 0); };
    view.actions.onFocusOut = [&](int number, bool backwards) {
        record("out", number, backwards ? 1 : 0, 0);
    };
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::string call;  // empty: none
    };
    // In these cases plain arrows move and arrows with Alt or Ctrl resize, by 1, or by 10 with
    // Shift: Ctrl+Shift+Up makes the section 10 less tall. Keypad Enter carries KeypadModifier and
    // must still save, and Qt reports Shift+Tab as Key_Backtab.
    const std::vector<Case> cases{
        {Qt::Key_Return, Qt::NoModifier, "save"},
        {Qt::Key_Enter, Qt::KeypadModifier, "save"},
        {Qt::Key_Escape, Qt::NoModifier, "cancel"},
        {Qt::Key_A, Qt::NoModifier, ""},
        {Qt::Key_Left, Qt::NoModifier, "move 3 -1 0"},
        {Qt::Key_Right, Qt::NoModifier, "move 3 1 0"},
        {Qt::Key_Up, Qt::NoModifier, "move 3 0 -1"},
        {Qt::Key_Down, Qt::NoModifier, "move 3 0 1"},
        {Qt::Key_Left, Qt::ShiftModifier, "move 3 -10 0"},
        {Qt::Key_Right, Qt::AltModifier, "resize 3 1 0"},
        {Qt::Key_Down, Qt::ControlModifier, "resize 3 0 1"},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, "resize 3 0 -10"},
        {Qt::Key_Delete, Qt::NoModifier, "delete 3 0 0"},
        {Qt::Key_Tab, Qt::NoModifier, "out 3 0 0"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "out 3 1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        calls.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and calls is complete when it returns.
        QCoreApplication::sendEvent(&view, &press);
        EXPECT_EQ(calls,
                  c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    }
}

TEST_F(SectionViewTest, anEditorViewIsNamedByItsNumberAndItsButtonByWhatItDeletes) {
    EditorSectionView view;
    view.setNumber(3);
    EXPECT_EQ(view.label().text(), "3");
    EXPECT_EQ(view.accessibleName(), "Section 3");
    EXPECT_EQ(view.deleteButton().accessibleName(), "Delete section 3");
    // Tab goes from section to section, never to the button.
    EXPECT_EQ(view.deleteButton().focusPolicy(), Qt::NoFocus);
}

// onDelete is separate from actions.onDelete and gets no number. The button's click and
// deleteSection must both end in it, which makes 2 calls.
TEST_F(SectionViewTest, deleteButtonCallsOnDeleteWhenSet) {
    EditorSectionView view;
    view.resize(400, 300);
    view.deleteButton().click();  // nothing set: nothing happens

    int calls = 0;
    view.onDelete = [&calls] { ++calls; };
    view.deleteButton().click();
    view.deleteSection();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace zelvaro
