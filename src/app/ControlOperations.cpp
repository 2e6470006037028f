/*
 * Connects requests from the bus to the parts that carry them out: the shared layout selection,
 * the tray's panel services and the snapping engine. handlers() packs the operations into
 * callbacks for ControlService, and a returned ControlError becomes the caller's error reply while
 * nullopt means success. The panel services and the engine can still be null during the launch, so
 * the operations that need them check at the time of the call and answer "Starting". Snapping
 * stays refused until setEngine has been given an engine.
 */
#include "app/ControlOperations.h"

#include "engine/SnappingEngine.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "platform/LogCategories.h"
#include "tray/PanelServices.h"
#include "tray/TrayController.h"

namespace zelvaro {

ControlOperations::ControlOperations(TrayController& tray, std::function<void()> quit)
    : tray_(tray), quit_(std::move(quit)) {}

// The callbacks capture this object, so it has to outlive every copy of the returned handlers.
// followLayouts is left empty here; unless the caller fills it in before setHandlers,
// ControlService does not follow layout changes.
ControlService::Handlers ControlOperations::handlers() {
    ControlService::Handlers handlers;
    handlers.listLayouts = [this] { return listLayouts(); };
    handlers.selectLayout = [this](const std::string& name) { return selectLayout(name); };
    handlers.snap = [this](const std::string& target) { return snap(target); };
    handlers.openPanel = [this] { tray_.openPanel(); };
    handlers.editLayout = [this]() -> std::optional<ControlError> {
        // Looked up at each call instead of being captured, since the pointer may be null now and
        // set later in the launch.
        PanelServices* panel = tray_.panelServices();
        if (panel == nullptr) return ControlError{"Starting", "Zelvaro is still starting."};
        panel->selection->openEditor();
        return std::nullopt;
    };
    handlers.quit = [this] { quit_(); };
    return handlers;
}

// Reads the shared selection directly instead of going through the panel, so it has no "Starting"
// answer. The names keep the store's iteration order, and the pair's order, names then picked one,
// is what ControlService unpacks.
std::pair<std::vector<std::string>, std::string> ControlOperations::listLayouts() {
    LayoutSelection& selection = LayoutSelection::shared();
    std::vector<std::string> names;
    for (const auto& [name, layout] : selection.layouts().layouts()) names.push_back(name);
    return {names, selection.pickedLayoutName()};
}

std::optional<ControlError> ControlOperations::selectLayout(const std::string& name) {
    qCDebug(logDbus) << "asked to select the layout" << QString::fromStdString(name);
    PanelServices* panel = tray_.panelServices();
    if (panel == nullptr) return ControlError{"Starting", "Zelvaro is still starting."};
    // Checked before choose(), so an unknown name is refused with the current selection left as it
    // was.
    if (!panel->layouts->layouts().contains(name)) {
        return ControlError{"UnknownLayout", "There is no layout named \"" + name + "\"."};
    }
    panel->selection->choose(name);
    return std::nullopt;
}

// Refuses in steps: first when there is no engine, then when the text does not parse as a target,
// and last according to what the engine found when it tried. The window is not touched before the
// first two have passed.
std::optional<ControlError> ControlOperations::snap(const std::string& target) {
    qCDebug(logDbus) << "asked to snap the active window into" << QString::fromStdString(target);
    if (engine_ == nullptr) return ControlError{"Starting", "Zelvaro is still starting."};
    const std::optional<SectionSnapTarget> parsed = SectionSnapTarget::parse(target);
    if (!parsed) {
        return ControlError{"InvalidTarget",
                            "A section number from 1, \"next\" or \"previous\" is needed, "
                            "not '" +
                                target + "'."};
    }
    // The result also carries the layout's name, the section number and count, and the
    // application's name, from which the refusals below are worded.
    const SectionSnapper::Result result = engine_->snapActiveWindow(*parsed);
    const std::string layout = "\"" + result.layoutName + "\"";
    switch (result.outcome) {
        case SectionSnapper::Outcome::snapped:
            return std::nullopt;
        case SectionSnapper::Outcome::noActiveWindow:
            return ControlError{"NoActiveWindow", "No window is active."};
        case SectionSnapper::Outcome::ownWindow:
            return ControlError{"OwnWindow",
                                "The active window is Zelvaro's own; Zelvaro does not snap its "
                                "own windows."};
        case SectionSnapper::Outcome::excludedApplication:
            return ControlError{"ExcludedApplication", "The active window is one of " +
                                                           result.applicationName +
                                                           ", which is excluded from snapping."};
        case SectionSnapper::Outcome::noSuchSection:
            // A layout without sections gets its own sentence, as a count of 0 would read oddly.
            // Otherwise both numbers are given: asking for section 5 of a layout with 3 yields
            // "has no section 5; it has 3."
            if (result.sectionCount == 0) {
                return ControlError{"NoSuchSection", "The layout " + layout + " has no sections."};
            }
            return ControlError{"NoSuchSection", "The layout " + layout + " has no section " +
                                                     std::to_string(result.sectionNumber) +
                                                     "; it has " +
                                                     std::to_string(result.sectionCount) + "."};
        case SectionSnapper::Outcome::offScreen:
            return ControlError{"OffScreen", "Section " + std::to_string(result.sectionNumber) +
                                                 " of the layout " + layout +
                                                 " lies off the screens or is too small to hold "
                                                 "a window."};
    }
    // Reached only by an outcome without a case above, and it reports success, so a new refusal
    // needs its own case.
    return std::nullopt;
}

}  // namespace zelvaro
