#pragma once

#include <QWidget>

namespace zelvaro {

// A dark translucent background behind the editor's controls. X11 has no standard blur, so
// it is a tinted, rounded panel; with a compositor what lies behind shows through it.
class BlurredWindowBackground : public QWidget {
    Q_OBJECT
  public:
    explicit BlurredWindowBackground(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zelvaro
