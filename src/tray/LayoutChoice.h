#pragma once

#include <string>

namespace zelvaro {

struct PanelServices;

// Choosing a layout, as the popup's picker does: the editor follows to it when it was open,
// the layout becomes current and is remembered for the current screen and desktop.
void applyLayoutChoice(PanelServices& services, const std::string& name);
// A choice made outside the picker (the tray menu, the command line): the above, then the
// selection. The picker, when in view, shows it without choosing it a second time.
void chooseLayout(PanelServices& services, const std::string& name);
// Whether chooseLayout is under way.
bool isChoosingLayout();

}  // namespace zelvaro
