#pragma once

#include <cstddef>

#include "platform/ModalAlert.h"

namespace zelvaro {

// Shows modal alerts; tests answer them instead of a user.
class AlertPresenter {
  public:
    virtual ~AlertPresenter() = default;
    // Runs the alert until it closes; the index of the chosen button.
    virtual std::size_t runModal(const ModalAlert& alert) = 0;
};

}  // namespace zelvaro
