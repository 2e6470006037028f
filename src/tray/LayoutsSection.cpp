#include "tray/LayoutsSection.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/ActualSelectedLayout.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "tray/LayoutPicker.h"
#include "tray/PanelFonts.h"
#include "tray/PanelServices.h"
#include "tray/SymbolIcons.h"

namespace zelvaro {

namespace {

QToolButton* symbolButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name.toLower() + QStringLiteral("Button"));
    button->setAccessibleName(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(16, 16));
    return button;
}

}  // namespace

LayoutsSection::LayoutsSection(PanelServices& services,
                               std::function<void(const std::string&)> setPage, QWidget* parent)
    : QWidget(parent), services_(services), setPage_(std::move(setPage)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QLabel(tr("Layouts:"), this);
    heading->setFont(PanelFonts::subheadline(heading->font()));
    column->addWidget(heading);

    picker_ = new LayoutPicker(this);
    picker_->setObjectName(QStringLiteral("layoutPicker"));
    picker_->setAccessibleName(tr("Select Layout"));
    // On Linux a combo box's accessible name is its current text: screen readers take the
    // heading from the label relation and the picker's purpose from its description.
    picker_->setAccessibleDescription(tr("Select Layout"));
    heading->setBuddy(picker_);
    column->addWidget(picker_);
    column->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_ = symbolButton(QStringLiteral("Edit"), tr("Edit"), this);
    rename_ = symbolButton(QStringLiteral("Rename"), tr("Rename"), this);
    new_ = symbolButton(QStringLiteral("New"), tr("New"), this);
    delete_ = symbolButton(QStringLiteral("Delete"), tr("Delete"), this);
    // Told apart from a section's delete button in the editor.
    delete_->setAccessibleName(tr("Delete layout"));
    for (QToolButton* button : {edit_, rename_, new_, delete_}) row->addWidget(button);
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(5);
    refreshIcons();

    connect(picker_, &QComboBox::activated, this, &LayoutsSection::pickerActivated);
    // A screen reader picks an item of the closed list (its Toggle action) without opening
    // the popup; that selects the item in the list, which is as good as a click on it.
    connect(picker_->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (refreshing_ || picker_->view()->isVisible() || selected.indexes().isEmpty())
                    return;
                const int row = selected.indexes().front().row();
                if (row == picker_->currentIndex()) return;
                picker_->setCurrentIndex(row);
                pickerActivated(row);
            });
    connect(edit_, &QToolButton::clicked, this, [this] {
        if (services_.toggleEditing) services_.toggleEditing();
        if (services_.selection != nullptr && services_.selection->isEditing() &&
            services_.editorOpened) {
            services_.editorOpened();
        }
    });
    connect(rename_, &QToolButton::clicked, this, [this] { goToPage("rename"); });
    connect(new_, &QToolButton::clicked, this, [this] { goToPage("new"); });
    connect(delete_, &QToolButton::clicked, this, &LayoutsSection::deleteSelected);
    connect(services_.selectedLayout, &ActualSelectedLayout::selectedLayoutChanged, this,
            &LayoutsSection::selectionChanged);
    connect(services_.layouts, &UserLayouts::changed, this, &LayoutsSection::refresh);
    refresh();
}

void LayoutsSection::pickerActivated(int index) {
    const std::string name = picker_->itemData(index).toString().toStdString();
    if (inView_ && !deleting_ && name != shownSelection_) {
        services_.selection->choose(name);
    } else {
        services_.selectedLayout->setSelectedLayout(name);
    }
}

void LayoutsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (inView_) return;
    inView_ = true;
    refresh();
    shownSelection_ = services_.selectedLayout->selectedLayout();
    pickerAppeared();
}

void LayoutsSection::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden with its window, or with its page; a spontaneous hide leaves it in view.
    if (!event->spontaneous()) inView_ = false;
}

void LayoutsSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshIcons();
    }
}

void LayoutsSection::pickerAppeared() {
    if (!services_.layoutForCurrentSpace) return;
    const std::optional<std::string> name = services_.layoutForCurrentSpace();
    if (!name) return;
    services_.selectedLayout->setSelectedLayout(*name);
    services_.layouts->setCurrentLayoutName(*name);
}

void LayoutsSection::selectionChanged() {
    const std::string selection = services_.selectedLayout->selectedLayout();
    // The engine makes the layout of the screen under the pointer current, then selects it:
    // no choice of the user's, and a drag that shows its overlay must keep it (the panel
    // window stays in view while the user drags).
    const bool madeCurrentAlready = services_.layouts->currentLayoutName() == selection;
    const bool chosen = inView_ && !deleting_ && !services_.selection->isChoosing() &&
                        !madeCurrentAlready && selection != shownSelection_;
    if (inView_) shownSelection_ = selection;
    refresh();
    if (chosen) layoutChosen(selection);
}

void LayoutsSection::layoutChosen(const std::string& name) {
    services_.selection->applyChoice(name);
}

void LayoutsSection::goToPage(const std::string& page) {
    services_.selection->closeEditor();
    setPage_(page);
}

void LayoutsSection::deleteSelected() {
    UserLayouts& layouts = *services_.layouts;
    if (layouts.layouts().size() < 2) return;
    services_.selection->closeEditor();
    // The store picks the next layout itself; that is no choice of the user's, and the
    // per-desktop entries stay as they are.
    deleting_ = true;
    layouts.deleteLayout(services_.selectedLayout->selectedLayout());
    deleting_ = false;
}

void LayoutsSection::refresh() {
    const QSignalBlocker blocker(picker_);
    refreshing_ = true;
    picker_->clear();
    for (const auto& [name, layout] : services_.layouts->layouts()) {
        const QString text = QString::fromStdString(name);
        picker_->addItem(text, text);
    }
    // A selection that names no stored layout shows no option as chosen.
    picker_->setCurrentIndex(
        picker_->findData(QString::fromStdString(services_.selectedLayout->selectedLayout())));
    refreshing_ = false;
    delete_->setEnabled(services_.layouts->layouts().size() >= 2);
}

void LayoutsSection::refreshIcons() {
    const QPalette& colours = palette();
    edit_->setIcon(SymbolIcons::icon(QStringLiteral("document-edit"), colours));
    rename_->setIcon(SymbolIcons::icon(QStringLiteral("edit-rename"), colours));
    new_->setIcon(SymbolIcons::icon(QStringLiteral("list-add"), colours));
    delete_->setIcon(SymbolIcons::icon(QStringLiteral("edit-delete"), colours));
}

}  // namespace zelvaro
