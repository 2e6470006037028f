#pragma once

#include <QIcon>
#include <QString>

class QPalette;

namespace zelvaro {

// The popup's symbol images: the desktop's icon of each freedesktop icon name,
// else a glyph drawn here in the palette's colours, so that the popup never depends on what
// the desktop installed and follows a light or dark palette.
class SymbolIcons {
  public:
    // "document-edit", "edit-rename", "list-add", "edit-delete", "help-about", "dialog-ok",
    // "dialog-cancel".
    static QIcon icon(const QString& symbol, const QPalette& palette);
    // Whether a glyph is drawn here for the name.
    static bool hasGlyph(const QString& name);
    // The drawn glyph alone.
    static QIcon drawn(const QString& symbol, const QPalette& palette);
};

}  // namespace zelvaro
