#include "platform/gnome/GnomeSectionOverlay.h"

#include "platform/gnome/GnomeShellLink.h"

namespace zelvaro {

bool GnomeSectionOverlay::show(const Screen& screen, const std::vector<Frame>& sections,
                               int highlighted) {
    const std::optional<int> monitor = link_.state().monitorIndex(screen);
    if (!monitor || !link_.isConnected()) return false;
    Shown wanted{*monitor, {}, highlighted};
    for (const Frame& f : sections) wanted.sections.push_back(link_.state().fromFrame(f));
    if (shown_ == wanted) return true;
    if (!link_.showSections(wanted.monitor, wanted.sections, wanted.highlighted).isEmpty()) {
        return false;
    }
    shown_ = std::move(wanted);
    return true;
}

bool GnomeSectionOverlay::hide() {
    if (!shown_) return true;
    shown_.reset();
    return link_.hideSections().isEmpty();
}

}  // namespace zelvaro
