#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <vector>

#include "platform/DesktopSpaces.h"

namespace zelvaro {

class XcbConnection;

// The window manager's current desktop (_NET_CURRENT_DESKTOP on the root).
class X11DesktopSpaces : public DesktopSpaces {
  public:
    explicit X11DesktopSpaces(XcbConnection& connection);

    std::optional<std::int64_t> currentSpaceId() const override;
    void observeSpaceChanges(std::function<void()> onChange) override;

    // Called by the connection's dispatch table.
    void propertyChanged(const xcb_property_notify_event_t& event);

  private:
    XcbConnection& connection_;
    std::vector<std::function<void()>> observers_;
    // The desktop last reported: window managers also rewrite the property with the value
    // it already has (Openbox does while it starts), which is no switch.
    std::optional<std::int64_t> lastSpace_;
};

}  // namespace zelvaro
