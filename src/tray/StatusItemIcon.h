#pragma once

#include <QIcon>
#include <QString>

namespace zelvaro {

// The tray icon, from the first of: the icon theme's <application id>-symbolic, the SVG
// installed with the program (<prefix>/share/icons/hicolor/symbolic/apps/, so that a
// program installed to a prefix outside the theme's folders still finds its own), and a
// window split into two columns drawn here, so that the icon never depends on what the
// desktop installed.
class StatusItemIcon {
  public:
    // The share folder is the one beside the program's folder: <prefix>/bin/../share.
    static QIcon make();
    static QIcon make(const QString& shareFolder);
    static QString themeIconName();
    static QString installedIconPath(const QString& shareFolder);
    static QIcon drawn();
};

}  // namespace zelvaro
