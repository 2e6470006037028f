#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/Windowing.h"

class QScreen;
class QWidget;

namespace zelvaro {

class KdeLayerShellStage;
class KdeLayerShellWindow;

// Zelvaro's own windows on KWin as layer-shell surfaces in the overlay layer: Qt on Wayland
// cannot place a window, while a layer surface anchored to its output's top-left corner is
// placed exactly by its margins. Hosts Zelvaro's Qt views (QtWindowContent) as they are; the
// compositor stacks the overlay layer above every normal window, the dragged one included.
// The windows the user moves share one surface per output (KdeLayerShellStage). Needs a
// QApplication running on Wayland.
class KdeLayerShellWindowing : public Windowing {
  public:
    KdeLayerShellWindowing(const ScreenSource& screens, const PointerSource& pointer);
    ~KdeLayerShellWindowing() override;
    KdeLayerShellWindowing(const KdeLayerShellWindowing&) = delete;
    KdeLayerShellWindowing& operator=(const KdeLayerShellWindowing&) = delete;

    std::unique_ptr<PlatformWindow> createWindow(const WindowSettings& settings,
                                                 std::unique_ptr<WindowContent> content) override;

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
    // A surface holding a window of that level was just put on screen: KWin puts a new
    // surface on top of its layer, so the surfaces holding windows of higher levels are put
    // on screen again, lowest first, to stay above it; `shownStage` is the one just shown.
    void surfaceShown(int level, const KdeLayerShellStage* shownStage = nullptr);
    long nextFrontSequence() { return ++frontCounter_; }
    // The stage of that output, made when first asked for.
    KdeLayerShellStage& stage(QScreen* screen);
    // Stacks the shown windows on the stage of that widget and shows or hides it.
    void arrange(QWidget& stageWidget);

    const ScreenSource& screens_;
    const PointerSource& pointer_;
    std::vector<KdeLayerShellWindow*> windows_;
    std::vector<std::unique_ptr<KdeLayerShellStage>> stages_;
    long frontCounter_ = 0;
};

}  // namespace zelvaro
