/*
 * Plays a user's hands to a compositor as a Wayland client. connect() opens the display, finds the
 * fake input global through the registry and authenticates; it has to succeed before the input
 * calls, which use the bound object without testing it. Each of them sends one request and waits
 * in sync(), so drag() is a chain of finished steps.
 */
#include "FakeInput.h"

#include <wayland-client.h>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace zelvaro::test {

FakeInput::FakeInput() = default;

FakeInput::~FakeInput() {
    // The proxies go before the connection they belong to. Each may still be null after a
    // connect() that failed.
    if (input_) org_kde_kwin_fake_input_destroy(input_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

void FakeInput::global(void* data, wl_registry* registry, unsigned name, const char* interface,
                       unsigned version) {
    auto* self = static_cast<FakeInput*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < 4) return;
    // Binds at most version 5 and never more than is offered: an offer of 4 gives 4, one of 6
    // gives 5.
    self->input_ = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
        registry, name, &org_kde_kwin_fake_input_interface, version < 5 ? version : 5));
}

bool FakeInput::connect(const char* socketName, std::string& error) {
    display_ = wl_display_connect(socketName);
    if (!display_) {
        error = std::string("cannot connect to Wayland display ") + socketName;
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {&FakeInput::global, &FakeInput::globalRemove};
    wl_registry_add_listener(registry_, &listener, this);
    // The registry's globals arrive during this round trip, so global() has had its chance to set
    // input_ before the test below.
    wl_display_roundtrip(display_);
    if (!input_) {
        error = "the compositor offers no org_kde_kwin_fake_input of version 4 or later";
        return false;
    }
    org_kde_kwin_fake_input_authenticate(input_, "Zelvaro tests", "drives drags in tests");
    sync();
    return true;
}

void FakeInput::sync() { wl_display_roundtrip(display_); }

void FakeInput::moveTo(double x, double y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
    sync();
}

void FakeInput::button(unsigned code, bool pressed) {
    org_kde_kwin_fake_input_button(
        input_, code, pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    sync();
}

void FakeInput::key(unsigned code, bool pressed) {
    org_kde_kwin_fake_input_keyboard_key(
        input_, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    sync();
}

void FakeInput::drag(double fromX, double fromY, double toX, double toY, int steps) {
    moveTo(fromX, fromY);
    button(leftButton, true);
    // Starts at 1, as the pointer is already at the start, and ends exactly on the target: from 0
    // to 100 in 4 steps gives 25, 50, 75, 100.
    for (int i = 1; i <= steps; ++i)
        moveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    button(leftButton, false);
}

}  // namespace zelvaro::test
