#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

namespace zelvaro {

class TrayPopupView;

// The window that holds the tray popup view. It opens next to the tray icon (or at the
// pointer when the icon's place is unknown), on the screen that holds it, and closes on
// Escape, on a click anywhere outside it, or when another window takes the focus.
//
// It is an unmanaged frameless window, not a Qt::Popup: Qt hides popup windows from the
// accessibility bus, and screen readers must see the panel. Being unmanaged, it has no
// taskbar entry, the window manager neither frames nor moves it, and it takes the keyboard
// focus itself; while it is open it holds the pointer so that a click elsewhere reaches it.
class TrayPopover : public QWidget {
    Q_OBJECT
  public:
    explicit TrayPopover(TrayPopupView* content);
    // The view is made when first needed: most sessions never open the popup, and its
    // widgets are a good part of the program's memory.
    explicit TrayPopover(std::function<TrayPopupView*()> makeContent);

    TrayPopupView* content();
    bool hasContent() const { return content_ != nullptr; }
    // Opens next to `anchor` (the tray icon's global rectangle; a point's rectangle will do).
    void showNextTo(const QRect& anchor);
    // Where a popup of `size` goes for an icon at `anchor` on a screen whose work area is
    // `area` (the screen less its panels): under the icon when it sits in the upper half of
    // the area, above it otherwise, centred on it and kept in the area, so that it opens
    // beside the panel that holds the icon, like a menu, and never over the panel.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& area);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void reposition();
    // The work area of the screen holding the icon, else of the primary one.
    QRect screenArea() const;
    // Takes the keyboard focus and the pointer, again after a menu of its own let go of them.
    void takeInput();
    // A modal dialog of Zelvaro's is up: it, not the popup, has the input now.
    static bool modalDialogShown();
    static bool onWindowSystem();

    void setUp();
    void attach(TrayPopupView* content);

    std::function<TrayPopupView*()> makeContent_;
    TrayPopupView* content_ = nullptr;
    QRect anchor_;
};

}  // namespace zelvaro
