#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/Windowing.h"

namespace zelvaro {

class KdeLayerShellWindow;

// Zelvaro's own windows on KWin as layer-shell surfaces in the overlay layer: Qt on Wayland
// cannot place a window, while a layer surface anchored to its output's top-left corner is
// placed exactly by its margins. Hosts Zelvaro's Qt views (QtWindowContent) as they are; the
// compositor stacks the overlay layer above every normal window, the dragged one included.
// Needs a QApplication running on Wayland.
class KdeLayerShellWindowing : public Windowing {
  public:
    KdeLayerShellWindowing(const ScreenSource& screens, const PointerSource& pointer);
    ~KdeLayerShellWindowing() override;
    KdeLayerShellWindowing(const KdeLayerShellWindowing&) = delete;
    KdeLayerShellWindowing& operator=(const KdeLayerShellWindowing&) = delete;

    std::unique_ptr<PlatformWindow> createWindow(const WindowSettings& settings,
                                                 std::unique_ptr<WindowContent> content) override;

    const std::vector<KdeLayerShellWindow*>& windows() const { return windows_; }
    const ScreenSource& screens() const { return screens_; }
    const PointerSource& pointer() const { return pointer_; }

    // Where Zelvaro is built with LayerShellQt for Qt 6 and Qt runs on Wayland, the
    // layer-shell windowing; none otherwise, with `why` set to one line.
    static std::unique_ptr<Windowing> make(const ScreenSource& screens,
                                           const PointerSource& pointer, std::string& why);

  private:
    friend class KdeLayerShellWindow;
    void add(KdeLayerShellWindow* window) { windows_.push_back(window); }
    void remove(KdeLayerShellWindow* window);
    // A window was just put on screen: KWin puts a new surface on top of its layer, so the
    // shown windows of higher levels are put on screen again, lowest first, to stay above it.
    void fronted(KdeLayerShellWindow* window);
    long nextFrontSequence() { return ++frontCounter_; }

    const ScreenSource& screens_;
    const PointerSource& pointer_;
    std::vector<KdeLayerShellWindow*> windows_;
    long frontCounter_ = 0;
};

}  // namespace zelvaro
