/*
 * Creates the windows, keeps one stage per output and holds the stacking order that the compositor
 * does not know. Windows enter and leave windows_ through add and remove, called from their
 * constructor and destructor; the pointers there are not owned, and this object has to outlive the
 * windows. Order within a stage is set by raising child views, order between surfaces by putting
 * the higher ones on screen again.
 */
#include "platform/kde/KdeLayerShellWindowing.h"

#include <QGuiApplication>
#include <algorithm>

#include "platform/kde/KdeLayerShellStage.h"
#include "platform/kde/KdeLayerShellWindow.h"

namespace zelvaro {

namespace {

// The level decides first; within a level the window shown last is the higher.
bool below(const KdeLayerShellWindow* a, const KdeLayerShellWindow* b) {
    if (a->stackingLevel() != b->stackingLevel()) return a->stackingLevel() < b->stackingLevel();
    return a->frontSequence() < b->frontSequence();
}

}  // namespace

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

void KdeLayerShellWindowing::surfaceShown(int level, const KdeLayerShellStage* shownStage) {
    std::vector<KdeLayerShellWindow*> above;
    for (auto* w : windows_) {
        if (w->isVisible() && w->surface_ && !w->userPlaced() && w->stackingLevel() > level)
            above.push_back(w);
    }
    std::stable_sort(above.begin(), above.end(), below);
    // If a surface of level 3 appears while 5 and 4 are shown, 4 is put on again and then 5, which
    // ends on top.
    for (auto* w : above) w->remap();
    for (const auto& stage : stages_) {
        if (stage.get() == shownStage || !stage->widget().isVisible()) continue;
        // A stage is one surface, so a single higher window on it brings all its windows along.
        const bool higher = std::any_of(windows_.begin(), windows_.end(), [&](const auto* w) {
            return w->isVisible() && w->userPlaced() && w->widget_ &&
                   w->widget_->parentWidget() == &stage->widget() && w->stackingLevel() > level;
        });
        if (higher) {
            // The widget is toggled directly, not through arrange, so this does not lead back into
            // surfaceShown.
            stage->widget().hide();
            stage->widget().show();
        }
    }
}

KdeLayerShellStage& KdeLayerShellWindowing::stage(QScreen* screen) {
    // A stage whose output is gone stays until the windowing goes: its windows move to
    // another output's at their next placement.
    for (const auto& s : stages_)
        if (s->screen() == screen) return *s;
    // Each stage is allocated on its own, so references to it stay valid when the vector grows.
    stages_.push_back(std::make_unique<KdeLayerShellStage>(screen));
    return *stages_.back();
}

void KdeLayerShellWindowing::arrange(QWidget& stageWidget) {
    const auto found = std::find_if(stages_.begin(), stages_.end(),
                                    [&](const auto& s) { return &s->widget() == &stageWidget; });
    // A widget that is not one of the stages is ignored.
    if (found == stages_.end()) return;
    KdeLayerShellStage& stage = **found;
    std::vector<KdeLayerShellWindow*> shown;
    for (auto* w : windows_) {
        if (w->isVisible() && w->widget_ && w->widget_->parentWidget() == &stage.widget())
            shown.push_back(w);
    }
    std::stable_sort(shown.begin(), shown.end(), below);
    std::vector<QWidget*> views;
    for (auto* w : shown) views.push_back(w->widget_);
    // Read before the arrangement, which may show the stage; only a stage that was hidden lands on
    // top of its layer.
    const bool wasShown = stage.widget().isVisible();
    stage.arrange(views);
    // The lowest window's level counts for the whole stage: with windows of levels 1 and 4 on it,
    // a separate surface of level 3 is put back above both.
    if (!wasShown && !shown.empty()) surfaceShown(shown.front()->stackingLevel(), &stage);
}

}  // namespace zelvaro
