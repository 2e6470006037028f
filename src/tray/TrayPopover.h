#pragma once

#include <QRect>
#include <QWidget>

namespace zelvaro {

class TrayPopupView;

// The frameless popup that holds the tray popup view. It opens next to the tray icon and,
// like any popup, closes when the user clicks elsewhere.
class TrayPopover : public QWidget {
    Q_OBJECT
  public:
    explicit TrayPopover(TrayPopupView* content);

    TrayPopupView* content() const { return content_; }
    // Opens next to `anchor` (the tray icon's global rectangle; a point's rectangle will do).
    void showNextTo(const QRect& anchor);
    // Where a popup of `size` goes for an icon at `anchor` on a screen of `screen`: under the
    // icon when it sits in the upper half of the screen, above it otherwise, centred on it
    // and kept on the screen.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screen);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void reposition();

    TrayPopupView* content_;
    QRect anchor_;
};

}  // namespace zelvaro
