#include "tray/LayoutNamingPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/ActualSelectedLayout.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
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
    auto* label = new QLabel(QStringLiteral("Layout Name:"), this);
    label->setFont(PanelFonts::subheadline(label->font()));
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addSpacing(4);

    field_ = new QLineEdit(QString::fromStdString(layoutName), this);
    field_->setObjectName(QStringLiteral("layoutNameField"));
    field_->setPlaceholderText(QStringLiteral("Enter Layout Name"));
    field_->setAccessibleName(QStringLiteral("Enter Layout Name"));
    field_->setMinimumWidth(180);
    label->setBuddy(field_);
    column->addWidget(field_);
    column->addSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    confirm_ = new QPushButton(
        purpose == Purpose::create ? QStringLiteral("Create") : QStringLiteral("Rename"), this);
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

    connect(cancel_, &QPushButton::clicked, this, [this] { setPage_("main"); });
    connect(confirm_, &QPushButton::clicked, this,
            [this] { purpose_ == Purpose::create ? create() : rename(); });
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

void LayoutNamingPage::create() {
    // The new layout becomes the choice for this monitor and desktop, so the editor opens on
    // it and the main page, which selects that choice when it appears, stays on it.
    services_.selection->createLayout(layoutName());
    services_.selection->openEditor();
    setPage_("main");
    if (services_.editorOpened) services_.editorOpened();
}

void LayoutNamingPage::rename() {
    services_.selection->renameLayout(services_.selectedLayout->selectedLayout(), layoutName());
    setPage_("main");
}

}  // namespace zelvaro
