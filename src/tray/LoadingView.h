#pragma once

#include <QWidget>

namespace zelvaro {

// What the tray popup shows until the launch has finished.
class LoadingView : public QWidget {
    Q_OBJECT
  public:
    explicit LoadingView(QWidget* parent = nullptr);
};

}  // namespace zelvaro
