/*
 * Turns a drop into a record of application, layout name, monitor and section number, and turns
 * that record back into a placement when a window of the same application opens. dropped writes
 * the record and windowOpened reads it; both do nothing unless active() holds. Layout and monitor
 * are looked up afresh at each opening, so a record that no longer matches them leaves the window
 * where it is.
 */
#include "engine/SectionMemory.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/PlacedSection.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/MonitorIdentity.h"
#include "model/RememberedSections.h"
#include "model/SectionGeometry.h"
#include "model/UserLayouts.h"
#include "platform/LogCategories.h"

namespace zelvaro {

namespace {

// The monitor a record names: the one with its identity, wherever it now is; a monitor known
// by position alone, at that position, when that one has no identity either.
std::optional<std::size_t> monitorOf(const RememberedSection& entry,
                                     const std::vector<Screen>& screens) {
    const std::vector<std::string> identities = monitorIdentities(screens);
    // A recorded identity decides alone and entry.screen is then ignored: a monitor that went from
    // index 0 to 1 gives 1, and one that is absent gives none, not the monitor now at its old
    // index.
    if (!entry.monitor.empty()) {
        const auto found = std::find(identities.begin(), identities.end(), entry.monitor);
        if (found == identities.end()) return std::nullopt;
        return static_cast<std::size_t>(found - identities.begin());
    }
    if (entry.screen < 0 || static_cast<std::size_t>(entry.screen) >= screens.size()) {
        return std::nullopt;
    }
    const auto position = static_cast<std::size_t>(entry.screen);
    if (!identities[position].empty()) return std::nullopt;
    return position;
}

}  // namespace

SectionMemory::SectionMemory(const Dependencies& dependencies, WindowAccess& access,
                             SizeFallback& fallback)
    : deps_(dependencies), access_(access), placer_(access, fallback) {}

// The store is tested first, so settings is read only when there is one.
bool SectionMemory::active() const {
    return deps_.remembered != nullptr && deps_.settings->putNewWindowsWhereLastSnapped();
}

void SectionMemory::dropped(ClientWindow window, int sectionNumber, const Screen& screen,
                            const std::vector<Screen>& screens) {
    if (!active()) return;
    const std::string application = access_.applicationName(window);
    if (application.empty()) return;
    // The index found here also picks the identity, since monitorIdentities is indexed like
    // `screens`. A screen not in the list records nothing.
    const auto position = std::find(screens.begin(), screens.end(), screen);
    if (position == screens.end()) return;
    const auto index = static_cast<std::size_t>(position - screens.begin());
    deps_.remembered->record({application, deps_.selection->currentLayout()->name,
                              monitorIdentities(screens)[index], static_cast<std::int64_t>(index),
                              sectionNumber});
}

void SectionMemory::windowOpened(ClientWindow window) {
    if (!active()) return;
    const std::string application = access_.applicationName(window);
    // An exclusion stops the placement but leaves the record, which serves again once the
    // exclusion is lifted.
    if (application.empty() || deps_.settings->isExcludedApplication(application)) return;
    const std::optional<RememberedSection> entry = deps_.remembered->find(application);
    if (!entry) return;
    const auto& layouts = deps_.selection->layouts().layouts();
    const auto layout = layouts.find(entry->layout);
    if (layout == layouts.end()) {
        qCDebug(logEngine) << "new window of" << QString::fromStdString(application)
                           << "stays: its layout is gone";
        return;
    }
    const std::vector<SectionConfig>& sections = layout->second->sectionConfigs;
    // The layout may have fewer sections than at the drop: a record for section 4 in a layout of 3
    // moves nothing.
    if (entry->section > static_cast<std::int64_t>(sections.size())) return;
    const std::vector<Screen> screens = deps_.screens->screens();
    const std::optional<std::size_t> monitor = monitorOf(*entry, screens);
    if (!monitor) {
        qCDebug(logEngine) << "new window of" << QString::fromStdString(application)
                           << "stays: its monitor is not there";
        return;
    }
    const auto number = static_cast<int>(entry->section);
    // Section numbers start at 1 and the vector at 0, so section 3 reads sections[2].
    const PlacedSection section(
        number, sectionFrame(sections[static_cast<std::size_t>(number - 1)], screens[*monitor]));
    qCDebug(logEngine) << "new window of" << QString::fromStdString(application)
                       << "goes to section" << number;
    if (const std::optional<ClientWindow> placed = access_.getWindowID(window)) {
        placer_.place(*placed, section, screens);
    }
}

}  // namespace zelvaro
