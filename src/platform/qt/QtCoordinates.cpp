#include "platform/qt/QtCoordinates.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/CoordinateSpace.h"

namespace zelvaro {

QRect QtCoordinates::toQt(const Frame& frame, const QRect& primary) {
    double top = primary.y() + primary.height() - (frame.y + frame.height);
    double left = primary.x() + frame.x;
    // Each edge held to the pixel limit, so that the differences below (and Qt's own
    // right = left + width - 1) cannot overflow for any stored section.
    int l = CoordinateSpace::toPixel(left);
    int t = CoordinateSpace::toPixel(top);
    int r = CoordinateSpace::toPixel(left + frame.width);
    int b = CoordinateSpace::toPixel(top + frame.height);
    return QRect(l, t, r - l, b - t);
}

Frame QtCoordinates::fromQt(const QRect& rect, const QRect& primary) {
    double x = rect.x() - primary.x();
    double y = primary.y() + primary.height() - (rect.y() + rect.height());
    return Frame{x, y, static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

QRect QtCoordinates::toQt(const Frame& frame) { return toQt(frame, primaryGeometry()); }

Frame QtCoordinates::fromQt(const QRect& rect) { return fromQt(rect, primaryGeometry()); }

QRect QtCoordinates::primaryGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

}  // namespace zelvaro
