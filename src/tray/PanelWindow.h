#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <optional>

namespace zelvaro {

class TrayPopupView;

// The control panel as an ordinary window, titled "Zelvaro", for desktops without a tray:
// framed and moved by the window manager, in the taskbar, reached with Alt+Tab. Closing it
// (or Escape) only hides it, and so does opening the editor from it.
class PanelWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PanelWindow(TrayPopupView* content);

    TrayPopupView* content() const { return content_; }
    // Shows the window, or brings it to the front with the keyboard focus when shown.
    void present();
    // The user moved the window from where the window manager first put it.
    bool movedByUser() const { return movedByUser_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    TrayPopupView* content_;
    // Where Qt first showed the window, and where the window manager then placed it.
    std::optional<QPoint> shownAt_;
    std::optional<QPoint> placedAt_;
    // The size the window had when it was last placed.
    QSize placedSize_;
    bool movedByUser_ = false;
};

}  // namespace zelvaro
