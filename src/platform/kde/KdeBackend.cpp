/*
 * Builds the KWin services and wires them together. Script events enter by the channel, update the
 * registry and go on as a change to the desktop and window services, while modifier changes go
 * straight to the desktop services. The constructor only sets up callbacks; connect starts the
 * traffic, and fill hands out the services.
 */
#include "platform/kde/KdeBackend.h"

#include <unistd.h>

#include "platform/Console.h"
#include "platform/qt/NativeWindowLayer.h"

#include "platform/kde/KdeDesktopServices.h"
#include "platform/kde/KdeKeyState.h"
#include "platform/kde/KdeLayerShellWindowing.h"
#include "platform/kde/KdeScriptChannel.h"
#include "platform/kde/KdeScriptLoader.h"
#include "platform/kde/KdeWindowRegistry.h"
#include "platform/kde/KdeWindowServices.h"

namespace zelvaro {

// The services hold references to the registry, channel and key state, so those members are
// declared first and are destroyed last.
KdeBackend::KdeBackend(const QDBusConnection& connection, QString mainScriptFile)
    : registry_(std::make_unique<KdeWindowRegistry>(static_cast<int>(::getpid()))),
      channel_(std::make_unique<KdeScriptChannel>(connection)),
      loader_(std::make_unique<KdeScriptLoader>(connection, std::move(mainScriptFile))),
      keys_(KdeKeyState::make()),
      windows_(std::make_unique<KdeWindowServices>(*registry_, *channel_)),
      desktop_(std::make_unique<KdeDesktopServices>(*registry_, *keys_)) {
    channel_->onEvent([this](const KdeScriptEvent& event) {
        // The registry is updated first, so observers read the new state. The desktop services
        // come before the window services: a modifier change held back during a drag is delivered
        // before the window services get that step.
        const KdeWindowRegistry::Change change = registry_->apply(event);
        desktop_->notify(change);
        windows_->notify(change);
    });
    // A script saying hello after KWin came back: the key state's connection went with the
    // old KWin.
    channel_->addHelloHandler([this] {
        desktop_->scriptStarted();
        // An error recorded earlier ends all further tries, and a live connection is kept.
        if (!keyStateError_.empty() || keys_->connected()) return;
        keys_->connect(keyStateError_);
    });
    channel_->onScriptLost([this] {
        // A script that KWin still holds is only late: reloading it would lose the drag
        // under way.
        if (loader_->scriptLoaded()) {
            channel_->awaitReturn();
            return;
        }
        Console::printLine("The KWin script stopped answering: loading it again");
        std::string error;
        // No caller waits for this result, so a failure is printed.
        if (!loader_->load(error)) Console::printLine(error);
    });
    keys_->onChange([this](ModifierFlags flags) { desktop_->modifiersChanged(flags); });
}

// Defined here, where the member types are complete; the header only declares them, and unique_ptr
// can't delete an incomplete type.
KdeBackend::~KdeBackend() = default;

bool KdeBackend::connect(std::string& error) {
    // Exported before the script is loaded, so that the object is there when the script first
    // calls.
    if (!channel_->exportObject(error)) return false;
    if (!keys_->connect(keyStateError_)) {
        // Zelvaro still follows drags; only the modifier is missing.
    }
    return loader_->load(error);
}

std::unique_ptr<NativeWindowLayer> KdeBackend::nativeWindowLayer() { return nullptr; }

Windowing* KdeBackend::windowing() {
    if (!windowingMade_) {
        // Set before the attempt, so a failure is neither retried nor printed again.
        windowingMade_ = true;
        std::string why;
        windowing_ = KdeLayerShellWindowing::make(*desktop_, *desktop_, why);
        if (!windowing_) Console::printLine(why);
    }
    return windowing_.get();
}

// Hands out plain pointers that the backend still owns, so it must outlive their use by the
// platform.
void KdeBackend::fill(Platform& platform) {
    platform.screens = desktop_.get();
    platform.pointer = desktop_.get();
    platform.monitors = desktop_.get();
    platform.spaces = desktop_.get();
    platform.session = desktop_.get();
    platform.windows = windows_.get();
    platform.windowEvents = windows_.get();
    platform.activeWindow = windows_.get();
}

}  // namespace zelvaro
