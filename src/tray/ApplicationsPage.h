#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zelvaro {

struct PanelServices;

// The page of the options per application ("applications"): whether a new window goes where
// its application's last window was dropped, and the list of the excluded applications,
// whose windows are never snapped nor resized back, with Remove and a field to add one,
// offering the applications of the windows open now (a name can be typed as well). Changes
// go to the settings at once; Done goes back to the main page.
class ApplicationsPage : public QWidget {
    Q_OBJECT
  public:
    ApplicationsPage(PanelServices& services, std::function<void(const std::string&)> setPage,
                     QWidget* parent = nullptr);

    QCheckBox* putNewWindowsToggle() const { return putNewWindows_; }
    QListWidget* excludedList() const { return list_; }
    QComboBox* picker() const { return picker_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* doneButton() const { return done_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shows the settings' list, and offers the running applications not in it.
    void refresh();
    void addTyped();
    void removeSelected();

    PanelServices& services_;
    std::function<void(const std::string&)> setPage_;
    QCheckBox* putNewWindows_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    QComboBox* picker_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* done_ = nullptr;
};

}  // namespace zelvaro
