#pragma once

#include "platform/AlertPresenter.h"

namespace zelvaro {

// Alerts as Qt message boxes with the warning icon.
class MessageBoxAlertPresenter : public AlertPresenter {
  public:
    std::size_t runModal(const ModalAlert& alert) override;
};

}  // namespace zelvaro
