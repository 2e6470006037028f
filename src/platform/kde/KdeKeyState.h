#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/PointerSource.h"

namespace zelvaro {

// The modifiers KWin says are held, through the org_kde_kwin_keystate Wayland protocol on a
// connection of its own (a KWin script cannot read them). Built only where the Wayland client
// library and the protocol's description are found; elsewhere `connect` says so.
class KdeKeyState {
  public:
    virtual ~KdeKeyState() = default;
    // Connects to the compositor; false, with `error` set to one line, when it refuses.
    virtual bool connect(std::string& error) = 0;
    // Connected now; false again after the compositor went away.
    virtual bool connected() const = 0;
    virtual ModifierFlags modifiers() const = 0;
    // Called on the main thread with each change of the held modifiers.
    virtual void onChange(std::function<void(ModifierFlags)> handler) = 0;

    // The protocol's client where it is built, else one that never connects.
    static std::unique_ptr<KdeKeyState> make();
};

}  // namespace zelvaro
