/*
 * Holds the picker's width independent of its items and makes up for cut names with tooltips, one
 * for the closed field and one per list row; painting swaps in the elided name just before the
 * label is drawn.
 */
#include "tray/LayoutPicker.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace zelvaro {

LayoutPicker::LayoutPicker(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QComboBox::currentTextChanged, this, &LayoutPicker::nameChanged);
    // The signal comes from the model, so rows added while the picker's own signals are blocked
    // still get their tooltips.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    setItemData(row, itemText(row), Qt::ToolTipRole);
            });
}

void LayoutPicker::nameChanged() { setToolTip(currentText()); }

QString LayoutPicker::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The width is the style's edit field, without frame and arrow, so the cut fits whatever the
    // style draws.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, field.width());
}

void LayoutPicker::paintEvent(QPaintEvent*) {
    // As QComboBox paints itself, with the name cut to the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace zelvaro
