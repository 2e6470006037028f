/*
 * Switches the current layout, taking an open editor along, and marks choices made through
 * chooseLayout so that code reacting to the selection can tell them apart.
 */
#include "tray/LayoutChoice.h"

#include "model/ActualSelectedLayout.h"
#include "model/EngineFlags.h"
#include "model/UserLayouts.h"
#include "tray/PanelServices.h"

namespace zelvaro {

namespace {
// A count, not a flag, so that a nested choice does not end the outer one.
int choosing = 0;
}  // namespace

void applyLayoutChoice(PanelServices& services, const std::string& name) {
    EngineFlags& flags = *services.flags;
    UserLayouts& layouts = *services.layouts;
    const bool wasEditing = flags.isEditingLayout;
    // The old layout's editor closes while that layout is still current.
    closeEditor(layouts, flags);
    layouts.setCurrentLayoutName(name);
    if (wasEditing) {
        flags.isOverlayShown = false;
        flags.isEditingLayout = true;
        if (auto layout = layouts.currentLayout(); layout && layout->layoutWindow) {
            layout->layoutWindow->startEditing();
        }
    }
    if (services.setLayoutForCurrentSpace) services.setLayoutForCurrentSpace(name);
}

void chooseLayout(PanelServices& services, const std::string& name) {
    ++choosing;
    applyLayoutChoice(services, name);
    // Set while the count is raised, so isChoosingLayout() is true for direct listeners.
    services.selectedLayout->setSelectedLayout(name);
    --choosing;
}

bool isChoosingLayout() { return choosing > 0; }

}  // namespace zelvaro
