/*
 * Supplies the key state object for a build without KWin's protocol: connecting fails with a
 * reason, no modifier is reported as held, and a change handler is dropped unused.
 */
#include "platform/kde/KdeKeyState.h"

namespace zelvaro {

namespace {

class KdeNoKeyState : public KdeKeyState {
  public:
    bool connect(std::string& error) override {
        error = "Zelvaro was built without the KWin key state protocol: Control is not read";
        return false;
    }
    bool connected() const override { return false; }
    ModifierFlags modifiers() const override { return 0; }
    void onChange(std::function<void(ModifierFlags)>) override {}
};

}  // namespace

std::unique_ptr<KdeKeyState> KdeKeyState::make() { return std::make_unique<KdeNoKeyState>(); }

}  // namespace zelvaro
