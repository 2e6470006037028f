#pragma once

#include <QRect>

#include "platform/Geometry.h"

namespace zelvaro {

// Converts global frames (origin bottom-left of the primary screen, y up) to Qt's logical
// coordinates (origin top-left of the virtual desktop, y down) and back. Qt applies the
// device pixel ratio to its own windows, so logical pixels are the unit on both sides.
class QtCoordinates {
  public:
    // Edges are rounded one by one, so that frames which touch still touch.
    static QRect toQt(const Frame& frame, const QRect& primary);
    static Frame fromQt(const QRect& rect, const QRect& primary);
    // The same with the primary screen's logical geometry now.
    static QRect toQt(const Frame& frame);
    static Frame fromQt(const QRect& rect);
    static QRect primaryGeometry();
};

}  // namespace zelvaro
