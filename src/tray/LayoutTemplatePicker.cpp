/*
 * Offers the starting sections of a new layout as combo box items with drawn pictures. The
 * constructor fills the items and sections_ in step, the templates first and then the optional
 * copy, so a row number is an index into both. The choice is looked up by the current row, and the
 * pictures are drawn from the same list, once at construction and again when the palette changes.
 */
#include "tray/LayoutTemplatePicker.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <cstddef>

#include "model/LayoutTemplates.h"

namespace zelvaro {

namespace {

QString textOf(LayoutTemplate layoutTemplate) {
    switch (layoutTemplate) {
        case LayoutTemplate::empty:
            return LayoutTemplatePicker::tr("One section");
        case LayoutTemplate::twoColumns:
            return LayoutTemplatePicker::tr("2 columns");
        case LayoutTemplate::threeColumns:
            return LayoutTemplatePicker::tr("3 columns");
        case LayoutTemplate::twoRows:
            return LayoutTemplatePicker::tr("2 rows");
        case LayoutTemplate::grid:
            return LayoutTemplatePicker::tr("2 \u00D7 2 grid");
        case LayoutTemplate::priorityGrid:
            return LayoutTemplatePicker::tr("Priority grid");
    }
    // Reached only by a value outside the cases; without a default case, compilers can warn here
    // when a template is added.
    return {};
}

// The sections drawn on a small screen, in the palette's colours; fractions are measured
// from the bottom, the picture's y from the top.
QIcon pictureOf(const std::vector<SectionConfig>& sections, const QPalette& colours,
                qreal pixelRatio) {
    const QSize size(24, 16);
    // The pixmap is sized in device pixels but painted in logical units: at a ratio of 2 it has 48
    // by 32 pixels, and the drawing still uses 24 by 16.
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF screen(0.5, 0.5, size.width() - 1, size.height() - 1);
    QColor fill = colours.color(QPalette::Highlight);
    fill.setAlphaF(0.35);
    painter.setPen(QPen(colours.color(QPalette::Text), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(screen);
    painter.setPen(QPen(colours.color(QPalette::Highlight), 1));
    painter.setBrush(fill);
    for (const SectionConfig& section : sections) {
        // The frame is 23 by 15 with its bottom at 15.5. A section at 0.5 with height 0.5 starts
        // at 15.5 - 1.0 * 15 = 0.5, the upper half.
        const QRectF cell(
            screen.x() + section.xPercentage * screen.width(),
            screen.bottom() - (section.yPercentage + section.heightPercentage) * screen.height(),
            section.widthPercentage * screen.width(), section.heightPercentage * screen.height());
        painter.drawRect(cell.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    return QIcon(pixmap);
}

}  // namespace

LayoutTemplatePicker::LayoutTemplatePicker(const QString& copiedName,
                                           std::optional<std::vector<SectionConfig>> copied,
                                           QWidget* parent)
    : LayoutPicker(parent) {
    setIconSize(QSize(24, 16));
    for (LayoutTemplate layoutTemplate : layoutTemplates) {
        // Each addItem needs its push_back, or the rows after it would give another item's
        // sections.
        addItem(textOf(layoutTemplate));
        sections_.push_back(templateSections(layoutTemplate));
    }
    if (copied) {
        addItem(tr("Copy of \u201C%1\u201D").arg(copiedName));
        sections_.push_back(std::move(*copied));
    }
    setCurrentIndex(0);
    refreshIcons();
    // A screen reader picks an item of the closed list (its Toggle action) without opening
    // the popup: that selects the item in the list, which is as good as a click on it.
    connect(view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // With the popup open, the selection moves while the user is still looking through
                // the list, so it is no choice yet.
                if (view()->isVisible() || selected.indexes().isEmpty()) return;
                setCurrentIndex(selected.indexes().front().row());
            });
}

std::vector<SectionConfig> LayoutTemplatePicker::chosenSections() const {
    const int index = currentIndex();
    // The current index is -1 when no item is chosen; the empty template then stands in.
    if (index < 0 || static_cast<std::size_t>(index) >= sections_.size()) {
        return templateSections(LayoutTemplate::empty);
    }
    return sections_[static_cast<std::size_t>(index)];
}

void LayoutTemplatePicker::keyPressEvent(QKeyEvent* event) {
    // With the list open, Return picks the item there and never reaches this.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit returnPressed();
        return;
    }
    LayoutPicker::keyPressEvent(event);
}

void LayoutTemplatePicker::changeEvent(QEvent* event) {
    LayoutPicker::changeEvent(event);
    // The colours are painted into the pixmaps, so a new palette needs new pictures.
    if (event->type() == QEvent::PaletteChange) refreshIcons();
}

void LayoutTemplatePicker::refreshIcons() {
    const qreal ratio = devicePixelRatioF();
    for (std::size_t row = 0; row < sections_.size(); ++row) {
        setItemIcon(static_cast<int>(row), pictureOf(sections_[row], palette(), ratio));
    }
}

}  // namespace zelvaro
