#pragma once

#include <QIcon>
#include <QString>

class QPalette;

namespace zelvaro {

// The popup's symbol images: the desktop's icon for each symbol name (freedesktop naming),
// else a glyph drawn here in the palette's colours, so that the popup never depends on what
// the desktop installed and follows a light or dark palette.
class SymbolIcons {
  public:
    // "pencil", "rectangle.and.pencil.and.ellipsis", "plus", "trash", "info.circle",
    // "checkmark", "xmark".
    static QIcon icon(const QString& symbol, const QPalette& palette);
    // The freedesktop icon name standing for a symbol; empty for an unknown symbol.
    static QString themeName(const QString& symbol);
    // The drawn glyph alone.
    static QIcon drawn(const QString& symbol, const QPalette& palette);
};

}  // namespace zelvaro
