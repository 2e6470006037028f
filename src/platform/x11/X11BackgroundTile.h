#pragma once

#include <QImage>
#include <QRegion>

namespace zelvaro {

// A window's background picture made small: the X server tiles a background pixmap from the
// window's origin, so a tile shows a whole picture wherever what shows of it repeats with
// the tile's period. Sized to what is shown of a section shaped to its border ring, between
// its top and bottom edges: its two sides, the same row all the way down.
class X11BackgroundTile {
  public:
    // The tile's height: tall enough that the server fills a side in few copies of it.
    static constexpr int periodRows = 32;

    // The tile that, tiled from the window's origin, shows what `picture` shows at every
    // pixel of `shown` (device pixels of the picture) between its top and bottom `edgeRows`
    // rows; a null image when no tile smaller than the picture does, or nothing shows there.
    static QImage between(const QImage& picture, const QRegion& shown, int edgeRows);
    // How many rows at the top and at the bottom of `shown`, in a window of `height` rows,
    // take another shape than its middle row, with `margin` more for lines drawn along
    // them; 0 when its middle takes the whole height.
    static int edgeRows(const QRegion& shown, int width, int height, int margin);
};

}  // namespace zelvaro
