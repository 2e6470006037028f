/*
 * Shows an alert in a blocking message box and returns the index in alert.buttons of the button
 * that ended it.
 */
#include "platform/qt/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <vector>

namespace zelvaro {

std::size_t MessageBoxAlertPresenter::runModal(const ModalAlert& alert) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Zelvaro"));
    box.setText(QString::fromStdString(alert.message));
    box.setInformativeText(QString::fromStdString(alert.informativeText));
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        // A lone button keeps the accept role; of three, only the one at index 2 gets the reject
        // role.
        const bool last = i + 1 == alert.buttons.size() && i > 0;
        QPushButton* button =
            box.addButton(QString::fromStdString(alert.buttons[i]),
                          last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        buttons.push_back(button);
    }
    // Return takes the first button and Escape the last.
    if (!buttons.empty()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    // Matched by pointer, because the box may arrange buttons by role, not in the order added.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) {
            return i;
        }
    }
    // Closed some other way: as if by Escape.
    return buttons.empty() ? 0 : buttons.size() - 1;
}

}  // namespace zelvaro
