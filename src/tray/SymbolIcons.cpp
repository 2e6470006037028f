/*
 * Supplies the popup's small symbol images, with painted glyphs standing in where the icon theme
 * has none. icon() first paints the glyph through drawn(), then hands it to Qt as the fallback of
 * the theme lookup. drawn() picks the colour, sets pen and brush for each size and leaves the
 * lines to drawGlyph(), which relies on that setup. The name list and the branches of drawGlyph()
 * are matched by the same strings, so a new symbol needs both.
 */
#include "tray/SymbolIcons.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <algorithm>

namespace zelvaro {

namespace {

// The freedesktop icon names the popup uses; each has a drawn glyph below.
constexpr const char* glyphNames[] = {
    "document-edit", "edit-rename", "list-add",      "edit-delete",
    "help-about",    "dialog-ok",   "dialog-cancel",
};

// Colours that the symbols carry whatever the palette: the cancel cross red, the confirming
// check green, the info button gray.
QColor glyphColour(const QString& symbol, const QPalette& palette) {
    if (symbol == QLatin1String("dialog-cancel")) return QColor(0xe0, 0x3b, 0x3b);
    if (symbol == QLatin1String("dialog-ok")) return QColor(0x2e, 0xa0, 0x43);
    if (symbol == QLatin1String("help-about")) return QColor(0x8e, 0x8e, 0x93);
    // The Active group is named outright, so the colour does not depend on the group the palette
    // currently has set.
    return palette.color(QPalette::Active, QPalette::ButtonText);
}

// Coordinates scale with the side s, so one description serves every size; at 24 the margin m is
// 3. A name without a branch draws nothing.
void drawGlyph(QPainter& p, const QString& symbol, double s) {
    const double m = s / 8;  // margin
    if (symbol == QLatin1String("document-edit")) {
        QPainterPath body;
        body.moveTo(m * 1.5, s - m * 1.5);
        body.lineTo(m * 1.8, s - m * 3.3);
        body.lineTo(s - m * 3.1, m * 1.3);
        body.lineTo(s - m * 1.3, m * 3.1);
        body.lineTo(m * 3.3, s - m * 1.8);
        body.closeSubpath();
        p.drawPath(body);
    } else if (symbol == QLatin1String("edit-rename")) {
        p.drawRoundedRect(QRectF(m, s * 0.3, s - 2 * m, s * 0.4), m / 2, m / 2);
        for (int i = 0; i < 3; ++i) {
            p.drawPoint(QPointF(m * 2.2 + i * m * 1.3, s * 0.5));
        }
        p.drawLine(QPointF(s * 0.72, s * 0.2), QPointF(s * 0.72, s * 0.8));
    } else if (symbol == QLatin1String("list-add")) {
        p.drawLine(QPointF(s / 2, m * 1.5), QPointF(s / 2, s - m * 1.5));
        p.drawLine(QPointF(m * 1.5, s / 2), QPointF(s - m * 1.5, s / 2));
    } else if (symbol == QLatin1String("edit-delete")) {
        p.drawLine(QPointF(m * 1.2, m * 2.2), QPointF(s - m * 1.2, m * 2.2));
        p.drawLine(QPointF(s * 0.4, m * 1.2), QPointF(s * 0.6, m * 1.2));
        // The can is left open at the top, where its two ends meet the lid line at m * 2.2.
        QPolygonF can;
        can << QPointF(m * 2, m * 2.2) << QPointF(m * 2.5, s - m) << QPointF(s - m * 2.5, s - m)
            << QPointF(s - m * 2, m * 2.2);
        p.drawPolyline(can);
        p.drawLine(QPointF(s * 0.42, s * 0.4), QPointF(s * 0.42, s * 0.72));
        p.drawLine(QPointF(s * 0.58, s * 0.4), QPointF(s * 0.58, s * 0.72));
    } else if (symbol == QLatin1String("help-about")) {
        p.drawEllipse(QRectF(m, m, s - 2 * m, s - 2 * m));
        p.drawLine(QPointF(s / 2, s * 0.45), QPointF(s / 2, s * 0.72));
        p.drawPoint(QPointF(s / 2, s * 0.31));
    } else if (symbol == QLatin1String("dialog-ok")) {
        QPolygonF check;
        check << QPointF(m * 1.5, s * 0.52) << QPointF(s * 0.4, s - m * 2)
              << QPointF(s - m * 1.3, m * 1.8);
        p.drawPolyline(check);
    } else if (symbol == QLatin1String("dialog-cancel")) {
        p.drawLine(QPointF(m * 2, m * 2), QPointF(s - m * 2, s - m * 2));
        p.drawLine(QPointF(s - m * 2, m * 2), QPointF(m * 2, s - m * 2));
    }
}

}  // namespace

bool SymbolIcons::hasGlyph(const QString& name) {
    for (const char* glyph : glyphNames) {
        if (name == QLatin1String(glyph)) return true;
    }
    return false;
}

QIcon SymbolIcons::drawn(const QString& symbol, const QPalette& palette) {
    QIcon icon;
    const QColor colour = glyphColour(symbol, palette);
    for (int side : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The lower bound takes effect at 16, where 16 / 11 gives about 1.45; at 22 the width is
        // already 2. The round caps also turn drawPoint into a dot.
        QPen pen(colour, std::max(1.5, side / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawGlyph(painter, symbol, side);
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon SymbolIcons::icon(const QString& symbol, const QPalette& palette) {
    QIcon fallback = drawn(symbol, palette);
    // A name outside the list is not looked up in the theme and gets the transparent pixmaps of
    // drawn().
    return hasGlyph(symbol) ? QIcon::fromTheme(symbol, fallback) : fallback;
}

}  // namespace zelvaro
