#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QShowEvent;
class QHideEvent;
class QToolButton;

namespace zelvaro {

struct PanelServices;

// The main page's layouts section: the heading, the layout picker and the Edit, Rename, New
// and Delete buttons, with the actions behind them.
class LayoutsSection : public QWidget {
    Q_OBJECT
  public:
    LayoutsSection(PanelServices& services, std::function<void(const std::string&)> setPage,
                   QWidget* parent = nullptr);

    QComboBox* picker() const { return picker_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // An item of the picker was chosen, by the pointer, the keyboard or a screen reader.
    void pickerActivated(int index);
    // The picker came into view: a layout remembered for this screen and desktop becomes
    // the selection and the current layout.
    void pickerAppeared();
    // The selection changed while the picker is in view: the editor follows to the chosen
    // layout, and the choice is remembered for this screen and desktop.
    void layoutChosen(const std::string& name);
    void goToPage(const std::string& page);
    void deleteSelected();
    void selectionChanged();
    // Reads the names, the selection and the store's size afresh.
    void refresh();
    void refreshIcons();

    PanelServices& services_;
    std::function<void(const std::string&)> setPage_;
    QComboBox* picker_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* rename_ = nullptr;
    QToolButton* new_ = nullptr;
    QToolButton* delete_ = nullptr;
    bool inView_ = false;
    // The selection the picker showed last; a change away from it is a choice.
    std::string shownSelection_;
    // Set while the delete action writes the selection itself.
    bool deleting_ = false;
    // Set while the picker's items are put in afresh.
    bool refreshing_ = false;
};

}  // namespace zelvaro
