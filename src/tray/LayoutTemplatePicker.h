#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "model/SectionConfig.h"
#include "tray/LayoutPicker.h"

class QKeyEvent;

namespace zelvaro {

// What a new layout starts from: the templates, each with a small picture of its sections,
// and a copy of an existing layout's sections where one is given. Starts on the empty
// template. Like the layout picker it never grows with a layout's name. Return on the closed
// picker is reported, so that the page can act on it as on its Create button.
class LayoutTemplatePicker : public LayoutPicker {
    Q_OBJECT
  public:
    // `copiedName` and `copied`: the layout a copy is offered of; none: no copy is offered.
    LayoutTemplatePicker(const QString& copiedName,
                         std::optional<std::vector<SectionConfig>> copied,
                         QWidget* parent = nullptr);

    // The sections of the item chosen now.
    std::vector<SectionConfig> chosenSections() const;

  signals:
    void returnPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refreshIcons();

    // Per item, in the picker's order.
    std::vector<std::vector<SectionConfig>> sections_;
};

}  // namespace zelvaro
