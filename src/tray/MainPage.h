#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include <string>
#include "tray/AboutDialog.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QToolButton;

namespace zelvaro {

class LayoutsSection;
struct PanelServices;

// The popup's main page: the header with the about button, the layouts section, every
// snapping option bound to the process-wide settings, starting at login and quitting.
// Controls write the settings at once and show what the settings hold, whoever changed them.
class MainPage : public QWidget {
    Q_OBJECT
  public:
    MainPage(PanelServices& services, std::function<void(const std::string&)> setPage,
             QWidget* parent = nullptr);

    LayoutsSection* layoutsSection() const { return layouts_; }
    bool showAboutDialog() const { return showAboutDialog_; }
    void setShowAboutDialog(bool show);
    // The about dialog while it is shown.
    AboutDialog* aboutDialog() const { return aboutDialog_; }
    bool startAtLogin() const;

    // The slider's grid: the threshold's range and step.
    static constexpr int minimumThreshold = 10000;
    static constexpr int maximumThreshold = 100000;
    static constexpr int thresholdStep = 1000;
    // A value on that grid: the nearest step, within the range.
    static int thresholdOnGrid(double value);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The start-at-login row came into view: it shows whether Zelvaro starts at login.
    void readStartAtLogin();
    void startAtLoginFlipped(bool on);
    // Shows and hides the rows that depend on other options.
    void refreshDependentRows();

    PanelServices& services_;
    LayoutsSection* layouts_ = nullptr;
    QToolButton* aboutButton_ = nullptr;
    QComboBox* modifierPicker_ = nullptr;
    QWidget* onlyWithUserEventRow_ = nullptr;
    QWidget* shakeSensitivityBlock_ = nullptr;
    QSlider* shakeSlider_ = nullptr;
    QCheckBox* startAtLogin_ = nullptr;
    bool showAboutDialog_ = false;
    QPointer<AboutDialog> aboutDialog_;
};

}  // namespace zelvaro
