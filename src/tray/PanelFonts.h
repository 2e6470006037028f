#pragma once

#include <QFont>

namespace zelvaro {

// The popup's two text styles beside the body text.
struct PanelFonts {
    // The product name at the top of a page: bold, a little larger.
    static QFont headline(QFont font) {
        font.setBold(true);
        if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.1);
        return font;
    }
    // Headings of the page's parts: a little smaller.
    static QFont subheadline(QFont font) {
        if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.92);
        return font;
    }
};

}  // namespace zelvaro
