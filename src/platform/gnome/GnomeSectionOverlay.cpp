/*
 * Turns screen frames into the shell's device rectangles and asks the link to draw them, keeping
 * the last accepted request to compare with the next.
 */
#include "platform/gnome/GnomeSectionOverlay.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

bool GnomeSectionOverlay::show(const Screen& screen, const std::vector<Section>& sections,
                               const std::vector<int>& highlighted) {
    const std::optional<int> monitor = link_.state().monitorIndex(screen);
    if (!monitor || !link_.isConnected()) return false;
    Shown wanted{*monitor, {}, {}, highlighted};
    for (const Section& s : sections) {
        wanted.sections.push_back(link_.state().fromFrame(s.frame));
        wanted.numbers.push_back(s.number);
    }
    if (shown_ == wanted) return true;
    if (!link_.showSections(wanted.monitor, wanted.sections, wanted.numbers, wanted.highlighted)
             .isEmpty()) {
        return false;
    }
    // Stored only once the shell has accepted it, so a refused request is sent again at the next
    // call.
    shown_ = std::move(wanted);
    return true;
}

bool GnomeSectionOverlay::hide() {
    if (!shown_) return true;
    shown_.reset();
    return link_.hideSections().isEmpty();
}

}  // namespace zelvaro
