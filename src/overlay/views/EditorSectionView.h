#pragma once

#include <QLabel>
#include <QRegion>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "overlay/OverlayViews.h"

namespace zelvaro {

// The content of a section's editor window: the faint fill and border of the section, its
// number behind a fixed 150-point circle, and a delete button in the top-right corner. With
// the keyboard focus it shows a second ring inside its border; arrows move it (Shift: by 10),
// Alt or Control with arrows resize it, Delete removes it, Tab goes on to the next window.
class EditorSectionView : public QWidget {
    Q_OBJECT
  public:
    explicit EditorSectionView(QWidget* parent = nullptr);

    // Called by deleteSection; empty at first.
    std::function<void()> onDelete;
    // Return saves and Escape cancels while the window has the keyboard focus.
    EditorActions actions;
    int number() const { return number_; }
    // The number shown, and the names the view and its button are told by.
    void setNumber(int number);

    QLabel& label() { return *label_; }
    QWidget& circleView() { return *circleView_; }
    QToolButton& deleteButton() { return *deleteButton_; }

    // The delete button's action: calls onDelete when set.
    void deleteSection();
    // Centres the label and the circle and puts the button in its corner, after a change of
    // size or of the label's text. In a small section the button shrinks and the number gets
    // smaller and moves below the button, so that both stay whole down to 40 points.
    void layoutChildren();

    // The border, the circle and the button, to shape the window to when nothing can be
    // translucent; dragging then works on those parts.
    QRegion outlineRegion() const;
    void setShaped(bool shaped);
    // Drawn over the window's own colour (no compositor): the number takes a colour that
    // reads well on it, as on the overlay's sections.
    void setOpaque(bool opaque);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    int number_ = 0;
    QLabel* label_;
    QWidget* circleView_;
    QToolButton* deleteButton_;
    bool shaped_ = false;
};

}  // namespace zelvaro
