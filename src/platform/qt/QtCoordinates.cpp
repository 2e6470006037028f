#include "platform/qt/QtCoordinates.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zelvaro {

QRect QtCoordinates::toQt(const Frame& frame, const QRect& primary) {
    double top = primary.y() + primary.height() - (frame.y + frame.height);
    double left = primary.x() + frame.x;
    int l = static_cast<int>(std::lround(left));
    int t = static_cast<int>(std::lround(top));
    int r = static_cast<int>(std::lround(left + frame.width));
    int b = static_cast<int>(std::lround(top + frame.height));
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
