#pragma once

#include <QComboBox>
#include <QString>

namespace zelvaro {

// The layout picker: a combo box that never grows with a layout's name. A name too long for
// the field ends in an ellipsis, and the whole name is the picker's tooltip (and each item's
// in the list), so the panel keeps its width whatever the names.
class LayoutPicker : public QComboBox {
    Q_OBJECT
  public:
    explicit LayoutPicker(QWidget* parent = nullptr);

    // The current name as the field shows it now.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void nameChanged();
};

}  // namespace zelvaro
