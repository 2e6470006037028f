/*
 * Edits two settings in place: a check box for where new windows go, and a list of excluded
 * applications. Changes run one way round: a control writes to the settings, the settings' signal
 * comes back, and the page redraws itself from what they now hold. The add and remove steps
 * therefore don't edit the list themselves but rely on refresh, which also runs at construction
 * and whenever the page is shown. Signals are blocked while controls are refilled, so that a
 * redraw is not taken for a user's change.
 */
#include "tray/ApplicationsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "model/AppSettings.h"
#include "tray/PanelFonts.h"
#include "tray/PanelServices.h"

namespace zelvaro {

// `services` is kept by reference and its settings pointer is used without a check, so both must
// be there before the page is made and outlive it.
ApplicationsPage::ApplicationsPage(PanelServices& services,
                                   std::function<void(const std::string&)> setPage, QWidget* parent)
    : QWidget(parent), services_(services), setPage_(std::move(setPage)) {
    setObjectName(QStringLiteral("applicationsView"));
    setMinimumWidth(240);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* title = new QLabel(tr("Applications"), this);
    title->setFont(PanelFonts::headline(title->font()));
    column->addWidget(title);
    column->addSpacing(8);

    AppSettings& settings = *services_.settings;
    putNewWindows_ =
        new QCheckBox(tr("Put new windows where their application was last snapped"), this);
    putNewWindows_->setObjectName(QStringLiteral("putNewWindowsToggle"));
    // Set before toggled is connected, so the starting value is not written back to the settings.
    putNewWindows_->setChecked(settings.putNewWindowsWhereLastSnapped());
    connect(putNewWindows_, &QCheckBox::toggled, &settings,
            [&settings](bool on) { settings.setPutNewWindowsWhereLastSnapped(on); });
    connect(&settings, &AppSettings::putNewWindowsWhereLastSnappedChanged, putNewWindows_,
            [this, &settings] {
                // The box only follows the settings here; unblocked, its toggled signal would
                // write the same value to them again.
                const QSignalBlocker blocker(putNewWindows_);
                putNewWindows_->setChecked(settings.putNewWindowsWhereLastSnapped());
            });
    column->addWidget(putNewWindows_);
    column->addSpacing(12);

    auto* heading = new QLabel(tr("Excluded Applications:"), this);
    heading->setFont(PanelFonts::subheadline(heading->font()));
    column->addWidget(heading);
    column->addSpacing(2);
    auto* note = new QLabel(tr("Windows of these applications are never snapped."), this);
    note->setWordWrap(true);
    note->setFont(PanelFonts::subheadline(note->font()));
    column->addWidget(note);
    column->addSpacing(6);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("excludedList"));
    list_->setAccessibleName(tr("Excluded applications"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMaximumHeight(140);
    // Lets eventFilter see the list's key presses before the list does.
    list_->installEventFilter(this);
    column->addWidget(list_);
    emptyNote_ = new QLabel(tr("No application is excluded."), this);
    emptyNote_->setObjectName(QStringLiteral("noExcludedApplications"));
    column->addWidget(emptyNote_);
    column->addSpacing(4);
    remove_ = new QPushButton(tr("Remove"), this);
    remove_->setObjectName(QStringLiteral("removeExcludedButton"));
    remove_->setAccessibleName(tr("Remove the selected application"));
    remove_->setAutoDefault(false);
    auto* removeRow = new QHBoxLayout;
    removeRow->addStretch(1);
    removeRow->addWidget(remove_);
    column->addLayout(removeRow);
    column->addSpacing(10);

    auto* addLabel = new QLabel(tr("Add Application:"), this);
    addLabel->setFont(PanelFonts::subheadline(addLabel->font()));
    column->addWidget(addLabel);
    column->addSpacing(2);
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(6);
    picker_ = new QComboBox(this);
    picker_->setObjectName(QStringLiteral("applicationPicker"));
    picker_->setEditable(true);
    // Return would otherwise insert the typed text into the drop-down itself; its entries come
    // from refresh alone.
    picker_->setInsertPolicy(QComboBox::NoInsert);
    picker_->setAccessibleName(tr("Application to exclude"));
    picker_->lineEdit()->setPlaceholderText(tr("Application name"));
    picker_->lineEdit()->setAccessibleName(tr("Application to exclude"));
    addLabel->setBuddy(picker_);
    addRow->addWidget(picker_, 1);
    add_ = new QPushButton(tr("Add"), this);
    add_->setObjectName(QStringLiteral("addExcludedButton"));
    add_->setAccessibleName(tr("Add to the excluded applications"));
    // In a dialog, an auto-default button is also pressed by Return, which the field already
    // handles through returnPressed.
    add_->setAutoDefault(false);
    addRow->addWidget(add_);
    column->addLayout(addRow);
    column->addSpacing(12);

    done_ = new QPushButton(tr("Done"), this);
    done_->setObjectName(QStringLiteral("doneButton"));
    done_->setAutoDefault(false);
    column->addWidget(done_);

    connect(add_, &QPushButton::clicked, this, &ApplicationsPage::addTyped);
    // Return in the field adds, as the button does; the list keeps the focus on the field.
    connect(picker_->lineEdit(), &QLineEdit::returnPressed, this, &ApplicationsPage::addTyped);
    connect(remove_, &QPushButton::clicked, this, &ApplicationsPage::removeSelected);
    connect(done_, &QPushButton::clicked, this, [this] { setPage_("main"); });
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
    // Brings the page up to date after its own changes and after those made elsewhere.
    connect(services_.settings, &AppSettings::excludedApplicationsChanged, this,
            &ApplicationsPage::refresh);
    refresh();
}

// Rebuilds the list and the picker from scratch, carrying the selected name and the typed text
// over the rebuild.
void ApplicationsPage::refresh() {
    const AppSettings& settings = *services_.settings;
    const QString selected =
        list_->currentItem() != nullptr ? list_->currentItem()->text() : QString();
    {
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (const std::string& name : settings.excludedApplications()) {
            list_->addItem(QString::fromStdString(name));
        }
        // clear() deleted the old items, so the selection is found again by its text. A name no
        // longer in the list is not selected again.
        const QList<QListWidgetItem*> kept = list_->findItems(selected, Qt::MatchExactly);
        if (!selected.isEmpty() && !kept.isEmpty()) list_->setCurrentItem(kept.front());
    }
    const bool empty = list_->count() == 0;
    list_->setVisible(!empty);
    emptyNote_->setVisible(empty);
    // The list's signals were blocked above, so the button's state has to be set by hand.
    remove_->setEnabled(!list_->selectedItems().isEmpty());

    // Read before clear(), which empties the field too. The first item added then becomes current
    // and puts its name there, so the text is set again at the end.
    const QString typed = picker_->currentText();
    const QSignalBlocker blocker(picker_);
    picker_->clear();
    // The callback may be unset: the picker then offers nothing, but a name can still be typed.
    if (services_.runningApplications) {
        for (const std::string& name : services_.runningApplications()) {
            if (!settings.isExcludedApplication(name))
                picker_->addItem(QString::fromStdString(name));
        }
    }
    // What was typed and not added stays; an added name leaves the field empty.
    picker_->setEditText(settings.isExcludedApplication(typed.toStdString()) ? QString() : typed);
}

void ApplicationsPage::addTyped() {
    // Spaces at the ends are dropped, so "  gimp " is added as "gimp" and a field of spaces adds
    // nothing.
    const std::string name = picker_->currentText().trimmed().toStdString();
    if (name.empty()) return;
    // Emptied before the settings change, because the refresh that their signal starts keeps text
    // it doesn't find excluded.
    picker_->setEditText({});
    services_.settings->addExcludedApplication(name);
}

void ApplicationsPage::removeSelected() {
    const QListWidgetItem* item = list_->currentItem();
    // The current item can be one that is not selected, and that one must not be removed.
    if (item == nullptr || !item->isSelected()) return;
    // Read before the removal: the refresh it sets off clears the list and deletes `item`, which
    // must not be used after that.
    const int row = list_->row(item);
    services_.settings->removeExcludedApplication(item->text().toStdString());
    // The next one takes the place, so that Remove can be pressed again.
    if (list_->count() > 0) {
        // Of three names, removing row 0 selects the new row 0; removing row 2 leaves two, and
        // min(2, 1) selects row 1, the new last one.
        list_->setCurrentRow(std::min(row, list_->count() - 1));
        list_->setFocus(Qt::OtherFocusReason);
    } else {
        // The list is hidden once it is empty and can't hold the focus, so the field gets it.
        picker_->setFocus(Qt::OtherFocusReason);
    }
}

bool ApplicationsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeSelected();
            // The key stops here even when nothing was selected to remove.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ApplicationsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The running applications may have changed since the page was made.
    refresh();
    // The keyboard starts at the topmost control each time the page is shown.
    putNewWindows_->setFocus(Qt::OtherFocusReason);
}

}  // namespace zelvaro
