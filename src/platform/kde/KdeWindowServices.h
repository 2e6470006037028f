#pragma once

#include <vector>

#include "platform/ActiveWindowSource.h"
#include "platform/WindowEventSource.h"
#include "platform/WindowServer.h"
#include "platform/kde/KdeWindowRegistry.h"

namespace zelvaro {

class KdeScriptChannel;

// Other applications' windows as KWin's script reports them, and their placement through it.
// A placement is sent to the script and made by KWin after this returns; the client's new
// size arrives later, as a report.
class KdeWindowServices : public WindowServer, public WindowEventSource, public ActiveWindowSource {
  public:
    // Error code of a request for a window KWin no longer has.
    static constexpr WindowErrorCode noSuchWindow = 3;  // like X's BadWindow

    KdeWindowServices(KdeWindowRegistry& registry, KdeScriptChannel& channel);

    // Tells the observers what a report changed.
    void notify(const KdeWindowRegistry::Change& change);

    WindowNumberResult windowNumber(ClientWindow window) override;
    WindowBoundsResult windowBounds(ClientWindow window) override;
    SetFrameResult setFrame(ClientWindow window, const WindowRect& frame) override;
    WindowErrorCode setSize(ClientWindow window, Size size) override;

    void startObserving(Handlers handlers) override;

    std::optional<ClientWindow> activeWindow() override;
    // The script never reports Zelvaro's own windows.
    bool isOwnWindow(ClientWindow) override { return false; }

  private:
    KdeWindowRegistry& registry_;
    KdeScriptChannel& channel_;
    std::vector<Handlers> observers_;
    long long nextSerial_ = 1;
};

}  // namespace zelvaro
