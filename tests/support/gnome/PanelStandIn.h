#pragma once

#include <QObject>

namespace zelvaro::gnometest {

// Stands for the running Zelvaro's session-bus interface: counts the panel openings asked.
class PanelStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zelvaro.Zelvaro1")

  public:
    int openings = 0;

  public Q_SLOTS:
    void OpenPanel() { ++openings; }  // NOLINT(readability-identifier-naming): a D-Bus name
};

}  // namespace zelvaro::gnometest
