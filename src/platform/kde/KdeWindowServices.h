#pragma once

#include <functional>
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
    // The window's resourceClass.
    std::string applicationName(ClientWindow window) override;

    void startObserving(Handlers handlers) override;
    std::vector<std::string> applicationNames() const override;

    // Hands the script the sections (WindowRect coordinates) for the window's drag under way:
    // until the drag finishes the script calls out only when the section under the pointer
    // changes (`hovered` gets its index, -1 for none) instead of at every step.
    bool followDragSections(ClientWindow window, const std::vector<WindowRect>& sections);
    void onHoveredSection(std::function<void(ClientWindow, int index)> hovered) {
        hovered_ = std::move(hovered);
    }

    std::optional<ClientWindow> activeWindow() override;
    // The script never reports Zelvaro's own windows.
    bool isOwnWindow(ClientWindow) override { return false; }

  private:
    KdeWindowRegistry& registry_;
    KdeScriptChannel& channel_;
    std::vector<Handlers> observers_;
    std::function<void(ClientWindow, int)> hovered_;
    long long nextSerial_ = 1;
};

}  // namespace zelvaro
