/*
 * Reads the desktop number from a root window property and calls the observers when it differs
 * from the last one seen. propertyChanged() does nothing until observeSpaceChanges() has added an
 * observer.
 */
#include "platform/x11/X11DesktopSpaces.h"

#include "platform/x11/XcbConnection.h"

namespace zelvaro {

X11DesktopSpaces::X11DesktopSpaces(XcbConnection& connection) : connection_(connection) {}

std::optional<std::int64_t> X11DesktopSpaces::currentSpaceId() const {
    const std::vector<std::uint32_t> values = connection_.property32(
        connection_.root(), connection_.atoms().netCurrentDesktop, XCB_ATOM_CARDINAL, 1);
    if (values.empty()) return std::nullopt;
    return static_cast<std::int64_t>(values.front());
}

void X11DesktopSpaces::observeSpaceChanges(std::function<void()> onChange) {
    connection_.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Read after the events are selected: a switch before this read is in the value, a later one
    // arrives as an event.
    if (observers_.empty()) lastSpace_ = currentSpaceId();
    observers_.push_back(std::move(onChange));
}

void X11DesktopSpaces::propertyChanged(const xcb_property_notify_event_t& property) {
    if (observers_.empty()) return;
    if (property.window != connection_.root() ||
        property.atom != connection_.atoms().netCurrentDesktop)
        return;
    const std::optional<std::int64_t> space = currentSpaceId();
    if (space == lastSpace_) return;
    lastSpace_ = space;
    // A copy, so that an observer may add another without invalidating this loop.
    auto observers = observers_;
    for (const auto& observer : observers) observer();
}

}  // namespace zelvaro
