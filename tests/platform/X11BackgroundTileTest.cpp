/*
 * Checks that the middle rows of a window background can be replaced by a small repeating tile.
 * The tests draw a ring-shaped picture, ask how many rows the edges take, cut a tile for the rows
 * between them and compare it pixel by pixel where the shape lets the picture show. The same row
 * count must go to the tile and to the comparison, because it decides which rows the tile answers
 * for. A null tile is the expected answer when the visible part does not repeat down the sides.
 */
#include "platform/x11/X11BackgroundTile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>

namespace zelvaro {
namespace {

// A ring of `border` pixels with rounded corners, drawn as a section draws its border, with
// a line along it `inset` pixels in and a disc in the middle that the ring's shape leaves out.
struct Ring {
    QImage picture;
    QRegion shape;
};

Ring ring(QSize size, int border, int radius, int inset) {
    Ring r;
    r.picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    r.picture.fill(QColor(20, 30, 40));
    QPainter painter(&r.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
    painter.fillPath(outer, QColor(60, 120, 200));
    // This fill and the next leave a white line one pixel wide. With a border of 5 and an inset of
    // 3, column 3 is white, columns 0 to 2 and 4 are blue, and the middle starts at column 5.
    painter.fillRect(QRect(QPoint(), size).adjusted(inset, inset, -inset, -inset),
                     QColor(255, 255, 255));
    painter.fillRect(QRect(QPoint(), size).adjusted(inset + 1, inset + 1, -inset - 1, -inset - 1),
                     QColor(60, 120, 200));
    painter.fillRect(QRect(QPoint(), size).adjusted(border, border, -border, -border),
                     QColor(70, 80, 90));
    painter.setBrush(Qt::red);
    // Used as a radius, not a diameter: a 400 x 300 picture gets a disc reaching 60 pixels from
    // its centre.
    const int disc = std::min(size.width(), size.height()) / 5;
    painter.drawEllipse(QRect(QPoint(), size).center(), disc, disc);
    // The painter must let go of the picture before the picture leaves the function.
    painter.end();
    // The middle is cut out of the shape, so the disc is in the picture but must not influence the
    // tile.
    r.shape = QRegion(outer.toFillPolygon().toPolygon()) -
              QRegion(QRect(QPoint(), size).adjusted(border, border, -border, -border));
    return r;
}

// Pixels of `shown` between the edges where the tiled picture differs from the picture.
int mismatches(const QImage& tile, const QImage& picture, const QRegion& shown, int edgeRows) {
    int count = 0;
    const QRegion band =
        shown & QRect(0, edgeRows, picture.width(), picture.height() - 2 * edgeRows);
    // A region iterates as rectangles that do not overlap, so no pixel is counted twice.
    for (const QRect& r : band) {
        // QRect's bottom() and right() are the last row and column inside it, hence the inclusive
        // loops. The remainders place the tile's origin at the picture's origin, not at the first
        // row of the band.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (tile.pixel(x % tile.width(), y % tile.height()) != picture.pixel(x, y)) ++count;
    }
    return count;
}

TEST(X11BackgroundTileTest, aRingShowsThroughItsTileAtEveryPixelBetweenTheEdges) {
    struct Case {
        const char* what;
        QSize size;
        int border, radius, inset, margin;
    };
    for (const Case c : {Case{"a 4K monitor's section", {864, 648}, 5, 7, 3, 3},
                         Case{"at twice the scale", {1296, 1080}, 10, 14, 6, 6},
                         Case{"a narrow one", {61, 400}, 5, 7, 3, 3},
                         Case{"width not a multiple of anything", {997, 211}, 5, 7, 3, 3}}) {
        SCOPED_TRACE(c.what);
        const Ring r = ring(c.size, c.border, c.radius, c.inset);
        const int rows =
            X11BackgroundTile::edgeRows(r.shape, c.size.width(), c.size.height(), c.margin);
        // The corners' rows and the margin, no more.
        EXPECT_LE(rows, c.radius + c.margin);
        const QImage tile = X11BackgroundTile::between(r.picture, r.shape, rows);
        // Must stop the case here, since a null image has zero width and height and mismatches()
        // divides by both.
        ASSERT_FALSE(tile.isNull());
        EXPECT_LE(tile.height(), X11BackgroundTile::periodRows);
        // About half the picture's width is enough because the hidden middle may hold anything.
        // For a width of 864, a tile of 432 would show its columns 427 to 431 at the right
        // border's 859 to 863, clear of the left border's 0 to 4.
        EXPECT_LT(tile.width(), c.size.width() / 2 + 2 * c.border + 4);
        EXPECT_EQ(mismatches(tile, r.picture, r.shape, rows), 0);
    }
}

TEST(X11BackgroundTileTest, noTileWhereWhatShowsChangesDownTheSides) {
    Ring r = ring({400, 300}, 5, 7, 3);
    const int rows = X11BackgroundTile::edgeRows(r.shape, 400, 300, 3);
    {
        SCOPED_TRACE("a mark on one side");
        QImage marked = r.picture;
        // Column 2 lies within the left border of 5, and row 150 is far from both edges, so a
        // single visible pixel is enough to rule out a tile.
        marked.setPixel(2, 150, qRgb(0, 255, 0));
        EXPECT_TRUE(X11BackgroundTile::between(marked, r.shape, rows).isNull());
    }
    {
        SCOPED_TRACE("the disc and what is around it in the shape too");
        // The ellipse has a radius of 80 around the disc's 60, so the disc's outline shows, and
        // its rows differ from one another.
        const QRegion withDisc = r.shape + QRegion(QRect(120, 70, 160, 160), QRegion::Ellipse);
        EXPECT_TRUE(X11BackgroundTile::between(r.picture, withDisc, rows).isNull());
    }
    {
        SCOPED_TRACE("edges that take the whole height");
        EXPECT_EQ(X11BackgroundTile::edgeRows(r.shape, 400, 12, 3), 0);
        // 150 rows at the top and 150 at the bottom of a 300-pixel picture leave nothing between
        // them to tile.
        EXPECT_TRUE(X11BackgroundTile::between(r.picture, r.shape, 150).isNull());
    }
}

}  // namespace
}  // namespace zelvaro
