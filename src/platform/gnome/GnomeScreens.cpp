/*
 * Answers screen queries from the state the link keeps, with no bus call, and runs the observers
 * in the order they registered when told of a change.
 */
#include "platform/gnome/GnomeScreens.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

std::vector<Screen> GnomeScreens::screens() const { return link_.state().screens(); }

std::optional<Screen> GnomeScreens::mainScreen() const { return link_.state().mainScreen(); }

void GnomeScreens::observeScreenChanges(std::function<void()> onChange) {
    observers_.push_back(std::move(onChange));
}

void GnomeScreens::notifyChanged() {
    for (const auto& observer : observers_) observer();
}

}  // namespace zelvaro
