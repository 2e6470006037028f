/*
 * Takes the place of the layer shell windowing: the factory returns null and leaves the reason in
 * `why`.
 */
#include "platform/kde/KdeLayerShellWindowing.h"

namespace zelvaro {

std::unique_ptr<Windowing> KdeLayerShellWindowing::make(const ScreenSource&, const PointerSource&,
                                                        std::string& why) {
    why = "Zelvaro was built without LayerShellQt for Qt 6: its overlay cannot be placed on KWin";
    return nullptr;
}

}  // namespace zelvaro
