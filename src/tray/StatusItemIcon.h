#pragma once

#include <QIcon>

namespace zelvaro {

// The tray icon: the theme's split-view icon, else a window split into two columns drawn
// here, so that the icon never depends on what the desktop installed.
class StatusItemIcon {
  public:
    static QIcon make();
    static QIcon drawn();
};

}  // namespace zelvaro
