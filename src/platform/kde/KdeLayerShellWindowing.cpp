#include "platform/kde/KdeLayerShellWindowing.h"

#include <QGuiApplication>
#include <algorithm>

#include "platform/kde/KdeLayerShellWindow.h"

namespace zelvaro {

KdeLayerShellWindowing::KdeLayerShellWindowing(const ScreenSource& screens,
                                               const PointerSource& pointer)
    : screens_(screens), pointer_(pointer) {}

KdeLayerShellWindowing::~KdeLayerShellWindowing() = default;

std::unique_ptr<Windowing> KdeLayerShellWindowing::make(const ScreenSource& screens,
                                                        const PointerSource& pointer,
                                                        std::string& why) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        why = "Qt does not run on Wayland: Zelvaro's overlay is not drawn as a layer-shell surface";
        return nullptr;
    }
    return std::make_unique<KdeLayerShellWindowing>(screens, pointer);
}

std::unique_ptr<PlatformWindow> KdeLayerShellWindowing::createWindow(
    const WindowSettings& settings, std::unique_ptr<WindowContent> content) {
    return std::make_unique<KdeLayerShellWindow>(settings, std::move(content), *this);
}

void KdeLayerShellWindowing::remove(KdeLayerShellWindow* window) { std::erase(windows_, window); }

void KdeLayerShellWindowing::fronted(KdeLayerShellWindow* window) {
    std::vector<KdeLayerShellWindow*> above;
    for (auto* w : windows_) {
        if (w != window && w->isVisible() && w->widget_ &&
            w->stackingLevel() > window->stackingLevel())
            above.push_back(w);
    }
    std::stable_sort(above.begin(), above.end(), [](const auto* a, const auto* b) {
        if (a->stackingLevel() != b->stackingLevel())
            return a->stackingLevel() < b->stackingLevel();
        return a->frontSequence() < b->frontSequence();
    });
    for (auto* w : above) w->remap();
}

}  // namespace zelvaro
