#pragma once

#include <string>
#include <vector>

namespace zelvaro {

// A warning alert that blocks until the user picks one of its buttons.
struct ModalAlert {
    std::string message;
    std::string informativeText;
    // First is the default button, last the one that Escape chooses.
    std::vector<std::string> buttons;
};

}  // namespace zelvaro
