/*
 * Runs the Wayland check over combinations of two environment values, passed as arguments so that
 * the test need not change the process's environment. The table expects a session type of
 * "wayland" or a non-empty display name to be enough by itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/x11/X11SessionSupport.h"

namespace zelvaro {
namespace {

struct EnvironmentCase {
    std::optional<std::string> sessionType;     // XDG_SESSION_TYPE; none: unset
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY; none: unset
    bool wayland;
};

// Quotes a set value, so that an empty one reads differently from an unset one in a failure
// message.
std::string describe(const std::optional<std::string>& value) {
    return value ? "\"" + *value + "\"" : std::string("unset");
}

TEST(WaylandSession, TheEnvironmentTellsWaylandApart) {
    const std::optional<std::string> unset;
    const EnvironmentCase cases[] = {
        {"x11", unset, false},
        {"x11", "", false},
        // Nested: a Wayland compositor running on an X11 session names its socket.
        {"x11", "wayland-0", true},
        {"wayland", unset, true},
        {"wayland", "", true},
        {"wayland", "wayland-0", true},
        {"tty", unset, false},
        {"tty", "", false},
        {"tty", "wayland-1", true},
        {unset, unset, false},
        {unset, "", false},
        {unset, "wayland-0", true},
        {"mir", unset, false},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE("XDG_SESSION_TYPE " + describe(c.sessionType) + ", WAYLAND_DISPLAY " +
                     describe(c.waylandDisplay));
        // An unset value becomes a null pointer, the form getenv gives, while an empty one stays a
        // pointer to an empty string. The table wants the same answer for both.
        EXPECT_EQ(X11SessionSupport::isWaylandEnvironment(
                      c.sessionType ? c.sessionType->c_str() : nullptr,
                      c.waylandDisplay ? c.waylandDisplay->c_str() : nullptr),
                  c.wayland);
    }
}

}  // namespace
}  // namespace zelvaro
