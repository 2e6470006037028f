/*
 * Finds a picture for the tray icon by trying sources in turn and falling back to one painted with
 * QPainter. A theme or installed icon has to render a 22 pixel pixmap before it is accepted, so
 * the painted one is reached whenever both yield nothing. No state is kept: each call to make()
 * searches again.
 */
#include "tray/StatusItemIcon.h"

#include <algorithm>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QString>

namespace zelvaro {

namespace {

QPixmap drawAt(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = std::max(1.0, side / 12.0);
    // Half the line width keeps the outer half of the outline inside the pixmap, and side / 16 is
    // free margin beyond it. At 48 the line is 4 and the inset 2 + 3 = 5; the window then runs
    // from y 9.8 to 38.2, centred.
    const double inset = line / 2 + side / 16.0;
    const QRectF window(inset, inset + side / 10.0, side - 2 * inset,
                        side - 2 * inset - side / 5.0);
    const double radius = side / 8.0;
    // Light fill and dark outline stay visible on light and dark panels alike.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
    painter.drawRoundedRect(window, radius, radius);
    QRectF left = window;
    left.setWidth(window.width() / 2);
    painter.setBrush(QColor(0x3d, 0x8e, 0xe6));
    // Clipping the full rounded shape, instead of drawing a narrower one, rounds the outer corners
    // and leaves the split straight.
    painter.setClipRect(left);
    painter.drawRoundedRect(window, radius, radius);
    painter.setClipping(false);
    QPen pen(QColor(0x20, 0x20, 0x20), line);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(window, radius, radius);
    painter.drawLine(QPointF(window.center().x(), window.top()),
                     QPointF(window.center().x(), window.bottom()));
    return pixmap;
}

}  // namespace

QIcon StatusItemIcon::drawn() {
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(drawAt(side));
    }
    return icon;
}

QString StatusItemIcon::themeIconName() { return QStringLiteral(ZELVARO_APP_ID "-symbolic"); }

QString StatusItemIcon::installedIconPath(const QString& shareFolder) {
    // cleanPath folds the dots away: /opt/z/bin/../share becomes /opt/z/share.
    return QDir::cleanPath(shareFolder + QStringLiteral("/icons/hicolor/symbolic/apps/") +
                           themeIconName() + QStringLiteral(".svg"));
}

QIcon StatusItemIcon::make() {
    return make(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
}

QIcon StatusItemIcon::make(const QString& shareFolder) {
    // An icon is used only when it gives a picture: without Qt's SVG plugin an SVG icon is
    // found but draws nothing.
    const QSize probe(22, 22);
    QIcon themed = QIcon::fromTheme(themeIconName());
    if (!themed.isNull() && !themed.pixmap(probe).isNull()) {
        return themed;
    }
    const QString path = installedIconPath(shareFolder);
    if (QFileInfo(path).isFile()) {
        QIcon installed(path);
        if (!installed.pixmap(probe).isNull()) {
            return installed;
        }
    }
    return drawn();
}

}  // namespace zelvaro
