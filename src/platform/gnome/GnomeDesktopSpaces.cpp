/*
 * Answers with the workspace in the link's state, or none while the link is not connected, and
 * calls the observers in the order they registered.
 */
#include "platform/gnome/GnomeDesktopSpaces.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

std::optional<std::int64_t> GnomeDesktopSpaces::currentSpaceId() const {
    if (!link_.isConnected()) return std::nullopt;
    return link_.state().workspace();
}

void GnomeDesktopSpaces::observeSpaceChanges(std::function<void()> onChange) {
    observers_.push_back(std::move(onChange));
}

void GnomeDesktopSpaces::notifyChanged() {
    for (const auto& observer : observers_) observer();
}

}  // namespace zelvaro
