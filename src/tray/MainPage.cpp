/*
 * Builds the panel's main page as one column and binds its controls to the settings in both
 * directions. User input goes from a widget's signal to a setter, and a change signal of the
 * settings goes back to the widget, whose own signals are blocked meanwhile so that the value is
 * not written a second time. Two rows are shown or hidden by the value of another setting. The
 * login toggle has no setting behind it: it is read from the autostart service when shown, and
 * flipping it calls that service. A flag keeps the about dialog from opening twice.
 */
#include "tray/MainPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <span>

#include "model/AppSettings.h"
#include "platform/AutostartEntry.h"
#include "platform/Console.h"
#include "platform/UserNotifier.h"
#include "tray/AboutDialog.h"
#include "tray/LayoutsSection.h"
#include "tray/PanelFonts.h"
#include "tray/PanelServices.h"
#include "tray/SymbolIcons.h"

namespace zelvaro {

namespace {

// The stored modifier names and what this desktop calls the keys.
struct ModifierOption {
    const char* label;
    const char* stored;
};
// The labels are only marked for translation here and go through tr when a picker is filled; the
// stored names stay untranslated, so a saved choice does not depend on the language. "None" has to
// stay first, as the span picker takes entry 0 by itself and the rest from entry 1.
constexpr ModifierOption modifierOptions[] = {
    {QT_TRANSLATE_NOOP("zelvaro::MainPage", "None"), "None"},
    {QT_TRANSLATE_NOOP("zelvaro::MainPage", "Super"), "Command"},
    {QT_TRANSLATE_NOOP("zelvaro::MainPage", "Alt"), "Option"},
    {QT_TRANSLATE_NOOP("zelvaro::MainPage", "Control"), "Control"},
};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A check box at the leading edge with 5 points below, bound to one setting: it writes the
// setting when flipped and follows it when anything else changes it.
QCheckBox* toggleRow(QVBoxLayout* column, QWidget* parent, const QString& text, const QString& name,
                     AppSettings& settings, bool (AppSettings::*get)() const,
                     void (AppSettings::*set)(bool), void (AppSettings::*changed)()) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // Set before the signal is connected, so showing the stored value does not write it back.
    box->setChecked((settings.*get)());
    QObject::connect(box, &QCheckBox::toggled, &settings,
                     [&settings, set](bool on) { (settings.*set)(on); });
    // The box is the context object here, so the connection ends with it and a later change does
    // not reach a deleted box.
    QObject::connect(&settings, changed, box, [box, &settings, get] {
        // Without the blocker, following the setting would emit toggled and call the setter again.
        const QSignalBlocker blocker(box);
        box->setChecked((settings.*get)());
    });
    column->addWidget(box);
    column->addSpacing(5);
    return box;
}

QLabel* subheadline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(PanelFonts::subheadline(label->font()));
    return label;
}

}  // namespace

// Gives the nearest multiple of the step, held within the slider's range. A value of 2.4 steps
// becomes 2 steps, and 2.5 becomes 3, as std::round takes halves away from zero.
int MainPage::thresholdOnGrid(double value) {
    // NaN and the infinities have no nearest step, and converting them to int is undefined.
    if (!std::isfinite(value)) return minimumThreshold;
    const double steps = std::round(value / thresholdStep);
    // The inner clamp comes before the cast because a double beyond int's range must not be
    // converted: 1e12 steps become 1e6, and the outer clamp then gives the maximum. The limit also
    // leaves room for the multiplication, as long as the step stays below about 2147.
    return std::clamp(static_cast<int>(std::clamp(steps, -1e6, 1e6)) * thresholdStep,
                      minimumThreshold, maximumThreshold);
}

MainPage::MainPage(PanelServices& services, std::function<void(const std::string&)> setPage,
                   QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("mainPage"));
    // At least as wide as ever, wider where the font makes the rows' texts longer.
    setMinimumWidth(240);
    // The settings must exist before the page is built. The lambdas below hold this reference, so
    // they use the same object for as long as they are connected.
    AppSettings& settings = *services_.settings;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    // 1. Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(5);
    auto* title = new QLabel(QStringLiteral("Zelvaro"), this);
    title->setFont(PanelFonts::headline(title->font()));
    header->addWidget(title);
    aboutButton_ = new QToolButton(this);
    aboutButton_->setObjectName(QStringLiteral("aboutButton"));
    aboutButton_->setAccessibleName(tr("About Zelvaro"));
    aboutButton_->setToolTip(tr("About Zelvaro"));
    aboutButton_->setAutoRaise(true);
    aboutButton_->setFocusPolicy(Qt::StrongFocus);
    aboutButton_->setIconSize(QSize(14, 14));
    header->addWidget(aboutButton_);
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(10);
    // Goes through the flag rather than opening a dialog directly, so a click while one is open
    // does nothing.
    connect(aboutButton_, &QToolButton::clicked, this, [this] { setShowAboutDialog(true); });

    // 2. Layouts.
    const std::function<void(const std::string&)> openPage = setPage;
    // setPage is moved from here and is no longer usable; the copy taken above serves the
    // Applications button further down.
    layouts_ = new LayoutsSection(services_, std::move(setPage), this);
    column->addWidget(layouts_);
    column->addWidget(divider(this));

    // 4, 5. Modifier key.
    column->addSpacing(5);
    QLabel* modifierHeading = subheadline(tr("Modifier Key:"), this);
    column->addWidget(modifierHeading);
    modifierPicker_ = new QComboBox(this);
    modifierPicker_->setObjectName(QStringLiteral("modifierPicker"));
    modifierPicker_->setAccessibleName(tr("Modifier Key"));
    modifierPicker_->setAccessibleDescription(tr("Modifier Key"));
    modifierHeading->setBuddy(modifierPicker_);
    for (const ModifierOption& option : modifierOptions) {
        modifierPicker_->addItem(tr(option.label), QString::fromLatin1(option.stored));
    }
    // Looks the item up by its stored name, not by its position. A name that matches no item gives
    // -1: the picker then shows no choice, and the setting is left alone.
    auto showModifier = [this, &settings] {
        const QSignalBlocker blocker(modifierPicker_);
        modifierPicker_->setCurrentIndex(
            modifierPicker_->findData(QString::fromStdString(settings.modifierKey())));
    };
    showModifier();
    // The activated signal is sent only for the user's choice, not for an index set by code, so
    // filling the picker and following the setting write nothing.
    connect(modifierPicker_, &QComboBox::activated, &settings, [this, &settings](int index) {
        settings.setModifierKey(modifierPicker_->itemData(index).toString().toStdString());
    });
    connect(&settings, &AppSettings::modifierKeyChanged, this, showModifier);
    column->addWidget(modifierPicker_);

    // The key that spans sections, held as well during a drag.
    column->addSpacing(5);
    QLabel* spanHeading = subheadline(tr("Span Sections Key:"), this);
    column->addWidget(spanHeading);
    auto* spanPicker = new QComboBox(this);
    spanPicker->setObjectName(QStringLiteral("spanModifierPicker"));
    spanPicker->setAccessibleName(tr("Span Sections Key"));
    spanPicker->setAccessibleDescription(
        tr("Held as well during a drag, the window fills the sections from the first one "
           "hovered to the one under the pointer"));
    spanHeading->setBuddy(spanPicker);
    // The order becomes None, Shift, Super, Alt, Control: entry 0 of the table, then Shift, which
    // the first picker does not offer, then the table without its first entry.
    spanPicker->addItem(tr(modifierOptions[0].label),
                        QString::fromLatin1(modifierOptions[0].stored));
    spanPicker->addItem(tr("Shift"), QStringLiteral("Shift"));
    for (const ModifierOption& option : std::span(modifierOptions).subspan(1)) {
        spanPicker->addItem(tr(option.label), QString::fromLatin1(option.stored));
    }
    // The picker is a local pointer, not a member, so the lambda holds a copy of it that is still
    // good after the constructor returns.
    auto showSpanKey = [spanPicker, &settings] {
        const QSignalBlocker blocker(spanPicker);
        spanPicker->setCurrentIndex(
            spanPicker->findData(QString::fromStdString(settings.spanModifierKey())));
    };
    showSpanKey();
    connect(spanPicker, &QComboBox::activated, &settings, [spanPicker, &settings](int index) {
        settings.setSpanModifierKey(spanPicker->itemData(index).toString().toStdString());
    });
    connect(&settings, &AppSettings::spanModifierKeyChanged, this, showSpanKey);
    column->addWidget(spanPicker);
    column->addSpacing(10);

    // 6 to 12. Options.
    column->addWidget(subheadline(tr("Options:"), this));
    toggleRow(column, this, tr("Prioritize section center"),
              QStringLiteral("prioritizeCenterToggle"), settings,
              &AppSettings::prioritizeCenterToSnap, &AppSettings::setPrioritizeCenterToSnap,
              &AppSettings::prioritizeCenterToSnapChanged);
    column->addWidget(divider(this));
    toggleRow(column, this, tr("Fallback to previous size"), QStringLiteral("fallbackToggle"),
              settings, &AppSettings::fallbackToPreviousSize,
              &AppSettings::setFallbackToPreviousSize, &AppSettings::fallbackToPreviousSizeChanged);
    // The toggle and the divider under it share one widget, so hiding that widget removes both and
    // leaves no gap or doubled line.
    onlyWithUserEventRow_ = new QWidget(this);
    onlyWithUserEventRow_->setObjectName(QStringLiteral("onlyWithUserEventRow"));
    auto* onlyColumn = new QVBoxLayout(onlyWithUserEventRow_);
    onlyColumn->setContentsMargins(0, 0, 0, 0);
    onlyColumn->setSpacing(0);
    toggleRow(onlyColumn, onlyWithUserEventRow_, tr("Only with user event"),
              QStringLiteral("onlyWithUserEventToggle"), settings,
              &AppSettings::onlyFallbackToPreviousSizeWithUserEvent,
              &AppSettings::setOnlyFallbackToPreviousSizeWithUserEvent,
              &AppSettings::onlyFallbackToPreviousSizeWithUserEventChanged);
    onlyColumn->addWidget(divider(onlyWithUserEventRow_));
    column->addWidget(onlyWithUserEventRow_);
    toggleRow(column, this, tr("Select per-desktop layout"), QStringLiteral("perDesktopToggle"),
              settings, &AppSettings::selectPerDesktopLayout,
              &AppSettings::setSelectPerDesktopLayout, &AppSettings::selectPerDesktopLayoutChanged);
    toggleRow(column, this, tr("Shake to snap"), QStringLiteral("shakeToggle"), settings,
              &AppSettings::shakeToSnap, &AppSettings::setShakeToSnap,
              &AppSettings::shakeToSnapChanged);

    // 13. Shake sensitivity.
    shakeSensitivityBlock_ = new QWidget(this);
    shakeSensitivityBlock_->setObjectName(QStringLiteral("shakeSensitivityBlock"));
    auto* shakeColumn = new QVBoxLayout(shakeSensitivityBlock_);
    // The space below belongs to the block, not to the column, so it goes away when the block is
    // hidden.
    shakeColumn->setContentsMargins(0, 0, 0, 10);
    shakeColumn->setSpacing(2);
    auto* shakeLabel = new QLabel(tr("Shake Sensitivity"), shakeSensitivityBlock_);
    shakeLabel->setAlignment(Qt::AlignHCenter);
    shakeColumn->addWidget(shakeLabel);
    shakeSlider_ = new QSlider(Qt::Horizontal, shakeSensitivityBlock_);
    shakeSlider_->setObjectName(QStringLiteral("shakeSensitivitySlider"));
    shakeSlider_->setAccessibleName(tr("Shake Sensitivity"));
    // The range has to be set before the first value: a slider starts with 0 to 99 and would cut a
    // larger threshold to that.
    shakeSlider_->setRange(minimumThreshold, maximumThreshold);
    shakeSlider_->setSingleStep(thresholdStep);
    shakeSlider_->setPageStep(10 * thresholdStep);
    shakeSlider_->setFocusPolicy(Qt::StrongFocus);
    shakeColumn->addWidget(shakeSlider_);
    column->addWidget(shakeSensitivityBlock_);
    auto showThreshold = [this, &settings] {
        const QSignalBlocker blocker(shakeSlider_);
        // The stored threshold may lie between two steps or outside the range. It is rounded for
        // display only; with the signals blocked, the setting keeps its exact value until the user
        // moves the slider.
        shakeSlider_->setValue(thresholdOnGrid(settings.shakeAccelerationThreshold()));
    };
    showThreshold();
    connect(shakeSlider_, &QSlider::valueChanged, &settings, [this, &settings](int value) {
        // A drag can stop between two steps; the slider then moves to the nearest one.
        const int onGrid = thresholdOnGrid(value);
        // setValue emits valueChanged again, so this handler runs a second time with the grid
        // value, and that inner call stores it. The return keeps the value between the steps out
        // of the settings.
        if (onGrid != value) {
            shakeSlider_->setValue(onGrid);
            return;
        }
        settings.setShakeAccelerationThreshold(onGrid);
    });
    // The settings file is written once when a drag of the slider ends, not at every step.
    connect(shakeSlider_, &QSlider::sliderPressed, &settings,
            [&settings] { settings.setSavesHeld(true); });
    connect(shakeSlider_, &QSlider::sliderReleased, &settings, [this, &settings] {
        // The final value is set while saves are still held, so it is in place before the hold is
        // lifted. Every press has to be matched by this release, or the hold would stay on.
        settings.setShakeAccelerationThreshold(thresholdOnGrid(shakeSlider_->value()));
        settings.setSavesHeld(false);
    });
    connect(&settings, &AppSettings::shakeAccelerationThresholdChanged, this, showThreshold);

    // Space between sections: the spin box writes the setting at each step and follows it.
    // Typed digits count once the text is done, so "64" is not first stored as 6.
    auto* spacingRow = new QHBoxLayout;
    spacingRow->setSpacing(5);
    auto* spacingLabel = new QLabel(tr("Space between sections"), this);
    auto* spacingBox = new QSpinBox(this);
    spacingBox->setObjectName(QStringLiteral("sectionSpacingBox"));
    spacingBox->setAccessibleName(tr("Space between sections"));
    // Its text field shows to a screen reader as well: it is named alike.
    if (auto* field = spacingBox->findChild<QLineEdit*>())
        field->setAccessibleName(tr("Space between sections"));
    spacingBox->setRange(0, AppSettings::maximumSectionSpacing);
    spacingBox->setSuffix(tr(" px"));
    spacingBox->setKeyboardTracking(false);
    spacingBox->setFocusPolicy(Qt::StrongFocus);
    // Comes after the range, since a spin box starts with 0 to 99 and cuts a value to its limits,
    // and before the connection, so that the first value is not written back.
    spacingBox->setValue(settings.sectionSpacing());
    spacingLabel->setBuddy(spacingBox);
    spacingRow->addWidget(spacingLabel);
    spacingRow->addStretch(1);
    spacingRow->addWidget(spacingBox);
    column->addLayout(spacingRow);
    column->addSpacing(5);
    connect(spacingBox, &QSpinBox::valueChanged, &settings,
            [&settings](int value) { settings.setSectionSpacing(value); });
    connect(&settings, &AppSettings::sectionSpacingChanged, spacingBox, [spacingBox, &settings] {
        // Keeps the followed value from being sent to the setter again.
        const QSignalBlocker blocker(spacingBox);
        spacingBox->setValue(settings.sectionSpacing());
    });
    // The options per application, on a page of their own.
    auto* applications = new QPushButton(tr("Applications\u2026"), this);
    applications->setObjectName(QStringLiteral("applicationsButton"));
    applications->setAccessibleName(tr("Applications"));
    applications->setAutoDefault(false);
    connect(applications, &QPushButton::clicked, this, [openPage] { openPage("applications"); });
    column->addWidget(applications);
    column->addSpacing(10);

    // 14. Start at login, where there is an autostart service.
    if (services_.autostart != nullptr) {
        // Stays null without an autostart service, so code that uses the box has to allow for
        // that.
        startAtLogin_ = new QCheckBox(tr("Start at login"), this);
        startAtLogin_->setObjectName(QStringLiteral("startAtLoginToggle"));
        // No state is set here: the filter sees the box's own Show event and has the state read
        // then, so an entry changed outside the panel is picked up the next time the box appears.
        startAtLogin_->installEventFilter(this);
        connect(startAtLogin_, &QCheckBox::toggled, this, &MainPage::startAtLoginFlipped);
        column->addWidget(startAtLogin_);
        column->addSpacing(5);
    }

    // 15, 16.
    column->addWidget(divider(this));
    auto* quit = new QPushButton(tr("Quit Zelvaro"), this);
    quit->setObjectName(QStringLiteral("quitButton"));
    // An auto-default button in a dialog can be pressed by Return typed in another control; that
    // must not quit the program.
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, [this] {
        // The callback is looked up at the click, not when the page is built, so it may be set
        // later; without one the button does nothing.
        if (services_.quit) services_.quit();
    });
    column->addSpacing(5);
    column->addWidget(quit);

    connect(&settings, &AppSettings::fallbackToPreviousSizeChanged, this,
            &MainPage::refreshDependentRows);
    connect(&settings, &AppSettings::shakeToSnapChanged, this, &MainPage::refreshDependentRows);
    // The connections above tell only of changes, so the first state of both rows has to be set by
    // hand. Both row widgets must have been made by now.
    refreshDependentRows();
    aboutButton_->setIcon(SymbolIcons::icon(QStringLiteral("help-about"), palette()));
}

void MainPage::refreshDependentRows() {
    // Only the visibility follows the settings: a hidden row keeps its own value, which is there
    // again when the row comes back.
    onlyWithUserEventRow_->setVisible(services_.settings->fallbackToPreviousSize());
    shakeSensitivityBlock_->setVisible(services_.settings->shakeToSnap());
}

bool MainPage::startAtLogin() const {
    // Also false where there is no autostart service, and so no box.
    return startAtLogin_ != nullptr && startAtLogin_->isChecked();
}

bool MainPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the box has this filter installed, and it exists only with an autostart service, so the
    // service can be used when reading.
    if (watched == startAtLogin_ && event->type() == QEvent::Show) readStartAtLogin();
    // The event is watched, not consumed: the base class gives false, and the box still handles
    // its own Show event.
    return QWidget::eventFilter(watched, event);
}

void MainPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon is made from the palette's colours, so a change between light and dark needs a new
    // one. The null check covers a change that arrives before the button is made.
    if (event->type() == QEvent::PaletteChange && aboutButton_ != nullptr) {
        aboutButton_->setIcon(SymbolIcons::icon(QStringLiteral("help-about"), palette()));
    }
}

void MainPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The page is new each time it is entered: the focus starts on the layout picker, what
    // the panel is opened for most, so a screen reader has something to tell.
    layouts_->picker()->setFocus(Qt::OtherFocusReason);
}

void MainPage::readStartAtLogin() {
    // Only the toggle moves: nothing is registered or removed here.
    const QSignalBlocker blocker(startAtLogin_);
    // Any status other than enabled shows as off. Without the blocker above, setting the box would
    // emit toggled and so register or remove the entry just because the page was shown.
    startAtLogin_->setChecked(services_.autostart->status() == AutostartStatus::enabled);
}

void MainPage::startAtLoginFlipped(bool on) {
    // Both calls give an error text on failure and nothing on success, so an empty optional means
    // the box already shows the right state.
    const std::optional<std::string> error =
        on ? services_.autostart->registerItem() : services_.autostart->unregisterItem();
    if (error) {
        Console::printLine("Failed to toggle run at startup: " + *error);
        // A full stop is put after the error text, so that text is expected to end without one:
        // "no access" would read "no access. Zelvaro does not start at login."
        UserNotifier::notifyUser(
            on ? "Zelvaro cannot start at login" : "Zelvaro cannot stop starting at login",
            *error + (on ? ". Zelvaro does not start at login."
                         : ". The autostart entry is kept as it was."));
        // After a failed registration, unchecking the box without the blocker would call this slot
        // again with false and go on to remove an entry.
        const QSignalBlocker blocker(startAtLogin_);
        startAtLogin_->setChecked(false);
    }
}

void MainPage::setShowAboutDialog(bool show) {
    // A request for the state already in force does nothing, so there is at most one open dialog
    // per page.
    if (show == showAboutDialog_) return;
    showAboutDialog_ = show;
    if (!show) {
        // Closing makes the dialog emit finished, which clears the flag again; it is already false
        // here, so that changes nothing.
        if (aboutDialog_) aboutDialog_->close();
        return;
    }
    aboutDialog_ = new AboutDialog(services_.appVersion, services_.buildNumber,
                                   services_.aboutPageAddress, services_.urls, this);
    // The user can also close the dialog with its button or Escape, without coming through here.
    // If the flag were not cleared then, the check at the top would turn away the next click on
    // the about button.
    connect(aboutDialog_, &QMessageBox::finished, this, [this] { showAboutDialog_ = false; });
    aboutDialog_->showAbove(*this);
}

}  // namespace zelvaro
