#include "tray/LayoutNamingPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "model/ActualSelectedLayout.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "tray/LayoutTemplatePicker.h"
#include "tray/PanelFonts.h"
#include "tray/PanelServices.h"
#include "tray/SymbolIcons.h"

namespace zelvaro {

LayoutNamingPage::LayoutNamingPage(Purpose purpose, PanelServices& services,
                                   const std::string& layoutName,
                                   std::function<void(const std::string&)> setPage, QWidget* parent)
    : QWidget(parent), purpose_(purpose), services_(services), setPage_(std::move(setPage)) {
    setObjectName(purpose == Purpose::create ? QStringLiteral("newView")
                                             : QStringLiteral("renameView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignHCenter);

    auto* title = new QLabel(QStringLiteral("Zelvaro"), this);
    title->setFont(PanelFonts::headline(title->font()));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(10);
    auto* label = new QLabel(tr("Layout Name:"), this);
    label->setFont(PanelFonts::subheadline(label->font()));
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addSpacing(4);

    field_ = new QLineEdit(QString::fromStdString(layoutName), this);
    field_->setObjectName(QStringLiteral("layoutNameField"));
    field_->setPlaceholderText(tr("Enter Layout Name"));
    field_->setAccessibleName(tr("Enter Layout Name"));
    field_->setMinimumWidth(180);
    label->setBuddy(field_);
    column->addWidget(field_);
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("nameRefusal"));
    refusal_->setTextFormat(Qt::PlainText);
    refusal_->setWordWrap(true);
    refusal_->setFont(PanelFonts::subheadline(refusal_->font()));
    refusal_->hide();
    column->addSpacing(4);
    column->addWidget(refusal_);
    column->addSpacing(2);
    if (purpose == Purpose::create) addTemplatePicker(*column);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    confirm_ = new QPushButton(purpose == Purpose::create ? tr("Create") : tr("Rename"), this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    // Return in the field does nothing: only the buttons act.
    for (QPushButton* button : {cancel_, confirm_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    refreshIcons();

    // A new name clears the last refusal.
    connect(field_, &QLineEdit::textEdited, this, [this] {
        refusal_->hide();
        field_->setAccessibleDescription({});
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { setPage_("main"); });
    connect(confirm_, &QPushButton::clicked, this,
            [this] { purpose_ == Purpose::create ? create() : rename(); });
}

void LayoutNamingPage::addTemplatePicker(QVBoxLayout& column) {
    // A copy is of the layout the main page showed, as stored (pending edits are not saved).
    const std::string selected = services_.selectedLayout->selectedLayout();
    std::optional<std::vector<SectionConfig>> copied;
    if (const auto found = services_.layouts->layouts().find(selected);
        found != services_.layouts->layouts().end()) {
        copied = found->second->sectionConfigs;
    }
    auto* label = new QLabel(tr("Start from:"), this);
    label->setFont(PanelFonts::subheadline(label->font()));
    label->setAlignment(Qt::AlignHCenter);
    column.addSpacing(6);
    column.addWidget(label);
    column.addSpacing(4);
    templates_ =
        new LayoutTemplatePicker(QString::fromStdString(selected), std::move(copied), this);
    templates_->setObjectName(QStringLiteral("layoutTemplatePicker"));
    templates_->setAccessibleName(tr("Start from"));
    // A combo box reads as its current text: the purpose goes in the description.
    templates_->setAccessibleDescription(tr("Start from"));
    label->setBuddy(templates_);
    column.addWidget(templates_);
    column.addSpacing(8);
    // Choosing a start with the keyboard ends with Return, which then creates.
    connect(templates_, &LayoutTemplatePicker::returnPressed, this, [this] { create(); });
}

std::string LayoutNamingPage::layoutName() const { return field_->text().toStdString(); }

void LayoutNamingPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Typing replaces the proposed name; the arrow keys keep it.
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

void LayoutNamingPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refreshIcons();
}

void LayoutNamingPage::refreshIcons() {
    cancel_->setIcon(SymbolIcons::icon(QStringLiteral("dialog-cancel"), palette()));
    confirm_->setIcon(SymbolIcons::icon(QStringLiteral("dialog-ok"), palette()));
}

bool LayoutNamingPage::showRefusal(const std::string& name, const std::string* renamed) {
    const std::optional<UserLayouts::NameRefusal> refusal =
        services_.layouts->refusalOf(name, renamed);
    if (!refusal) return false;
    const QString text =
        *refusal == UserLayouts::NameRefusal::empty
            ? tr("A layout needs a name.")
            : tr("A layout named \u201C%1\u201D already exists.").arg(QString::fromStdString(name));
    refusal_->setText(text);
    refusal_->show();
    // A screen reader tells it with the field, which keeps the focus.
    field_->setAccessibleDescription(text);
    field_->setFocus(Qt::OtherFocusReason);
    return true;
}

void LayoutNamingPage::create() {
    const std::string name = layoutName();
    // The new layout becomes the choice for this monitor and desktop, so the editor opens on
    // it and the main page, which selects that choice when it appears, stays on it.
    const std::vector<SectionConfig> sections =
        templates_ != nullptr ? templates_->chosenSections() : std::vector{defaultSection};
    if (!services_.selection->createLayout(name, sections)) {
        showRefusal(name, nullptr);
        return;
    }
    services_.selection->openEditor();
    setPage_("main");
    if (services_.editorOpened) services_.editorOpened();
}

void LayoutNamingPage::rename() {
    // A copy: the store renames the selection's own name on the way.
    const std::string oldName = services_.selectedLayout->selectedLayout();
    const std::string name = layoutName();
    if (!services_.selection->renameLayout(oldName, name) && showRefusal(name, &oldName)) return;
    setPage_("main");
}

}  // namespace zelvaro
