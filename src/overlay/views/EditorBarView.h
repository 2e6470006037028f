#pragma once

#include <QToolButton>
#include <QWidget>

#include "overlay/OverlayViews.h"
#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

class BlurredWindowBackground;

// The editor bar: one row, 50 high and centred in the window, holding "New Section", "Save"
// and "Cancel" between dividers, on a rounded panel inset by 7 from the row's sides. Return
// saves and Escape cancels while the bar has the keyboard focus; Tab goes from button to
// button and, past the last or before the first, on to the sections; Space presses the
// focused button.
class EditorBarView : public QWidget {
    Q_OBJECT
  public:
    // `composited`: whether a compositor runs. Without one the window is shaped to the panel.
    // `native` (null for none) is asked to blur what lies behind the panel.
    EditorBarView(EditorActions actions, bool composited, NativeWindowLayer* native = nullptr,
                  QWidget* parent = nullptr);

    static constexpr int rowHeight = 50;
    static constexpr int panelInset = 7;

    QToolButton& newSectionButton() { return *newSection_; }
    QToolButton& saveButton() { return *save_; }
    QToolButton& cancelButton() { return *cancel_; }
    BlurredWindowBackground& background() { return *background_; }
    QWidget& row() { return *row_; }

    // Icons drawn here for desktops without an icon theme: a plus, a check mark, a cross.
    static QIcon drawnIcon(const QString& themeName);
    // The theme's icon of that name, else the drawn one.
    static QIcon icon(const QString& themeName);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    QToolButton* makeButton(const QString& text, const QString& iconName,
                            std::function<void()> action);
    void placeChildren();
    void reshape();

    EditorActions actions_;
    bool composited_;
    NativeWindowLayer* native_;
    BlurredWindowBackground* background_;
    QWidget* row_;
    QToolButton* newSection_;
    QToolButton* save_;
    QToolButton* cancel_;
};

}  // namespace zelvaro
