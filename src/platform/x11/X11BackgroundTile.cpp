#include "platform/x11/X11BackgroundTile.h"

#include <algorithm>
#include <vector>

namespace zelvaro {

namespace {

// The columns `shown` holds in one row, as runs.
std::vector<std::pair<int, int>> runsOf(const QRegion& shown, int width, int row) {
    std::vector<std::pair<int, int>> runs;
    for (const QRect& r : shown& QRect(0, row, width, 1)) runs.emplace_back(r.left(), r.right());
    std::sort(runs.begin(), runs.end());
    return runs;
}

// The smallest period at which the columns [0, left) and [right, width) fall on distinct
// columns of the tile; the width itself when there is none.
int columnPeriod(int left, int right, int width) {
    const int rightRun = width - right;
    if (left >= right) return width;
    for (int period = left + rightRun; period < width; ++period) {
        const int start = right % period;
        if (start >= left && start + rightRun <= period) return period;
    }
    return width;
}

}  // namespace

int X11BackgroundTile::edgeRows(const QRegion& shown, int width, int height, int margin) {
    if (height <= 0 || width <= 0) return 0;
    const auto middle = runsOf(shown, width, height / 2);
    int top = 0;
    while (top < height / 2 && runsOf(shown, width, top) != middle) ++top;
    int bottom = 0;
    while (bottom < height / 2 && runsOf(shown, width, height - 1 - bottom) != middle) ++bottom;
    const int rows = std::max(top, bottom) + margin;
    return 2 * rows < height ? rows : 0;
}

QImage X11BackgroundTile::between(const QImage& picture, const QRegion& shown, int edgeRows) {
    const int width = picture.width();
    const int height = picture.height();
    const QRect band(0, edgeRows, width, height - 2 * edgeRows);
    if (edgeRows < 0 || band.isEmpty() || picture.depth() != 32) return {};
    // A pixel more on every side: where the server's shape is the region cut at other
    // pixels (fractional scales), its edge pixels still show the picture.
    QRegion parts;
    for (const QRect& r : shown) parts += r.adjusted(-1, -1, 1, 1);
    parts &= band;
    if (parts.isEmpty()) return {};

    // What shows left of the middle and right of it: the tile puts them side by side.
    int left = 0;
    int right = width;
    for (const QRect& r : parts) {
        if (r.left() <= width / 2) left = std::max(left, r.right() + 1);
        if (r.right() > width / 2) right = std::min(right, r.left());
    }
    const int columns = columnPeriod(left, right, width);
    const int rows = std::min(periodRows, band.height());
    if (columns == width && rows == height) return {};

    QImage tile(columns, rows, picture.format());
    tile.fill(Qt::transparent);
    std::vector<bool> taken(static_cast<std::size_t>(columns) * rows, false);
    for (const QRect& r : parts) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(tile.scanLine(y % rows));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int column = x % columns;
                const std::size_t at = static_cast<std::size_t>(y % rows) * columns + column;
                if (!taken[at]) {
                    taken[at] = true;
                    to[column] = from[x];
                } else if (to[column] != from[x]) {
                    // Rows that differ: no tile shows them both.
                    return {};
                }
            }
        }
    }
    return tile;
}

}  // namespace zelvaro
