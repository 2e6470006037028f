#pragma once

#include <QWidget>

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

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TrayPopupView* content_;
};

}  // namespace zelvaro
