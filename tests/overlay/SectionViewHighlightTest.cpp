// The hovered section is drawn brighter: fill and border at a higher opacity, the number as
// it was; the view follows the section window's state.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <memory>

#include "QtTestApplication.h"
#include "overlay/views/EditorSectionView.h"
#include "overlay/views/QtOverlayViews.h"
#include "overlay/views/SectionView.h"
#include "platform/qt/QtWindowContent.h"

namespace zelvaro {
namespace {

QImage render(SectionView& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class SectionViewHighlight : public ::testing::Test {
  protected:
    SectionViewHighlight() { qtTestApplication(); }
};

TEST_F(SectionViewHighlight, FillAndBorderBrighterTheNumberUnchanged) {
    SectionView view(7);
    view.resize(600, 400);
    const QImage plain = render(view);
    view.setHighlighted(true);
    const QImage bright = render(view);

    // Fill: inside the border, away from the circle; border: on the left edge's line, drawn
    // over the fill (0.1 then 0.75 leave 1 - 0.9 × 0.25).
    EXPECT_NEAR(plain.pixelColor(40, 40).alphaF(), 0.1, 0.02);
    EXPECT_NEAR(bright.pixelColor(40, 40).alphaF(), 0.3, 0.02);
    EXPECT_NEAR(plain.pixelColor(2, 200).alphaF(), 0.775, 0.02);
    EXPECT_NEAR(bright.pixelColor(2, 200).alphaF(), 1.0, 0.02);
    EXPECT_EQ(bright.pixelColor(2, 200).rgb(), SectionView::selectionColour().rgb());
    // Doubled by a line 3 pixels in, all round, in a colour far from the border's: the
    // hovered section stands out even where nothing but its border shows.
    const QColor ring = SectionView::ringColour();
    const QColor border = SectionView::selectionColour();
    const int distance = std::abs(ring.red() - border.red()) +
                         std::abs(ring.green() - border.green()) +
                         std::abs(ring.blue() - border.blue());
    EXPECT_GT(distance, 200);
    for (const QPoint p : {QPoint(3, 200), QPoint(596, 200), QPoint(300, 3), QPoint(300, 396)}) {
        EXPECT_EQ(bright.pixelColor(p).rgb(), ring.rgb()) << p.x() << "," << p.y();
        EXPECT_NE(plain.pixelColor(p).rgb(), ring.rgb()) << p.x() << "," << p.y();
    }

    // The number: every pixel it covers in full is the same in both.
    int numberPixels = 0;
    for (int y = 150; y < 250; ++y) {
        for (int x = 250; x < 350; ++x) {
            if (plain.pixelColor(x, y).alphaF() < 0.999) continue;
            ++numberPixels;
            ASSERT_EQ(bright.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(numberPixels, 50);

    view.setHighlighted(false);
    EXPECT_EQ(render(view), plain);
}

// Over the window's own colour (no compositor) the number reads well in any palette; over
// the desktop it stays in the selection colour.
TEST_F(SectionViewHighlight, AnOpaqueSectionsNumberKeepsItsContrastInADarkPalette) {
    const QPalette saved = QGuiApplication::palette();
    struct Case {
        const char* name;
        QColor window;
        QColor highlight;
        bool keepsSelectionColour;
    };
    const Case cases[] = {
        {"dark", QColor(0x20, 0x20, 0x20), QColor(0x1d, 0x3d, 0x6b), false},
        {"light, pale blue", QColor(0xef, 0xef, 0xef), QColor(0x9c, 0xc9, 0xf5), false},
        {"light, the usual blue", QColor(0xef, 0xef, 0xef), QColor(0x30, 0x8c, 0xc6), true},
        {"dark, a light blue", QColor(0x10, 0x10, 0x10), QColor(0x9d, 0xde, 0xff), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPalette palette = saved;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::Highlight, c.highlight);
        QApplication::setPalette(palette);
        const QColor number = SectionView::numberColourOver(c.window);
        SectionView view(8);
        view.resize(600, 400);
        const QImage image = view.contentImage();
        // The number's strokes in full: the colour that was asked for, which reads on its
        // background inside the circle.
        const QColor background = image.pixelColor(300 - 70, 200);
        int strokes = 0;
        for (int y = 150; y < 250; ++y)
            for (int x = 270; x < 330; ++x)
                if (image.pixelColor(x, y).rgb() == number.rgb()) ++strokes;
        EXPECT_GT(strokes, 50);
        EXPECT_GE(SectionView::contrast(number, background), 2.1);
        EXPECT_EQ(number.rgb() == c.highlight.rgb(), c.keepsSelectionColour);

        EditorSectionView editor;
        editor.setOpaque(true);
        EXPECT_EQ(editor.label().palette().color(QPalette::WindowText).rgb(), number.rgb());
    }
    QApplication::setPalette(saved);
}

TEST_F(SectionViewHighlight, TheViewFollowsTheSectionsStateWhileItLives) {
    auto state = std::make_shared<SectionViewState>();
    state->setHighlighted(true);
    QtOverlayViews views;
    auto content = views.sectionView(3, state);
    auto* widget = dynamic_cast<const QtWindowContent&>(*content).makeWidget(true);
    auto* view = dynamic_cast<SectionView*>(widget);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->highlighted()) << "made while the section was highlighted";
    state->setHighlighted(false);
    EXPECT_FALSE(view->highlighted());
    state->setHighlighted(true);
    EXPECT_TRUE(view->highlighted());

    // The section window outlives the widget its window made.
    delete widget;
    state->setHighlighted(false);
    EXPECT_FALSE(state->highlighted());
}

}  // namespace
}  // namespace zelvaro
