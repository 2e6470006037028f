/*
 * Keeps the layout store, the per-desktop choices, the mirror and the editor in step. A user's
 * choice passes through applyChoice, which takes an open editor along and records the name for the
 * current space; a desktop or monitor change ends in followPointer, which reads that record back
 * and makes it current. The editor counts as open exactly while edited_ holds an overlay, so
 * showEditor and closeEditor set it before they call that overlay.
 */
#include "model/LayoutSelection.h"

#include <optional>

#include "model/AppSettings.h"
#include "model/UserData.h"
#include "platform/DesktopSpaces.h"
#include "platform/Platform.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

namespace {

LayoutOverlayFactory& sharedOverlayFactory() {
    static LayoutOverlayFactory factory;
    return factory;
}

}  // namespace

LayoutSelection::Services LayoutSelection::servicesOf(const Platform& platform,
                                                      AppSettings& settings) {
    return {platform.screens, platform.pointer, platform.spaces, &settings};
}

// The store is given the mirror before the mirror is made: it only keeps the address, and
// the mirror's first value needs the store and the per-desktop choices loaded.
LayoutSelection::LayoutSelection(const std::filesystem::path& folder, LayoutOverlayFactory overlays,
                                 Services services)
    : services_(services),
      layouts_(folder, attachingTo(std::move(overlays)), &selected_),
      preferences_(folder, {services.screens, services.pointer, services.spaces}),
      selected_(preferences_.layoutForCurrentSpace().value_or(layouts_.currentLayoutName())) {}

LayoutSelection& LayoutSelection::shared() {
    // Allocated and never deleted, so no destructor runs at exit. The factory is copied here on
    // the first call; one installed later does not reach this selection.
    static LayoutSelection& selection =
        *new LayoutSelection(UserData::defaultFolder(), sharedOverlayFactory(),
                             servicesOf(Platform::current(), AppSettings::shared()));
    return selection;
}

void LayoutSelection::setSharedOverlayFactory(LayoutOverlayFactory factory) {
    sharedOverlayFactory() = std::move(factory);
}

LayoutOverlayFactory LayoutSelection::attachingTo(LayoutOverlayFactory overlays) {
    // An empty factory stays empty, so the store can still tell that none was installed; a wrapper
    // around it would look usable and throw when called.
    if (!overlays) return {};
    return [this, overlays = std::move(overlays)](const std::string& name,
                                                  const std::vector<SectionConfig>& sections) {
        std::shared_ptr<LayoutOverlay> overlay = overlays(name, sections);
        if (overlay) overlay->attach(*this);
        return overlay;
    };
}

std::shared_ptr<UserLayout> LayoutSelection::layoutForMonitor(std::size_t monitor) {
    if (services_.settings->selectPerDesktopLayout() && services_.spaces != nullptr) {
        if (const std::optional<std::int64_t> space = services_.spaces->currentSpaceId()) {
            if (const std::optional<std::string> chosen =
                    preferences_.layoutForScreen(monitor, *space)) {
                const auto stored = layouts_.layouts().find(*chosen);
                // A remembered name that the store does not hold falls through to the current
                // layout, as does a space without a choice.
                if (stored != layouts_.layouts().end()) return stored->second;
            }
        }
    }
    return layouts_.currentLayout();
}

void LayoutSelection::followPointer() {
    if (!services_.settings->selectPerDesktopLayout()) return;
    const std::optional<std::string> name = preferences_.layoutForCurrentSpace();
    if (name) makeCurrent(*name);
}

std::string LayoutSelection::pickedLayoutName() {
    if (services_.settings->selectPerDesktopLayout()) {
        const std::optional<std::string> chosen = preferences_.layoutForCurrentSpace();
        if (chosen && layouts_.layouts().contains(*chosen)) return *chosen;
    }
    return selected_.selectedLayout();
}

void LayoutSelection::makeCurrent(const std::string& name) {
    layouts_.setCurrentLayoutName(name);
    selected_.setSelectedLayout(name);
}

void LayoutSelection::applyChoice(const std::string& name) {
    // Read before closeEditor, which empties edited_ and would make this false every time. The
    // editor reopens only after the store has switched, because showEditor takes the overlay from
    // the current layout.
    const bool wasEditing = isEditing();
    closeEditor();
    layouts_.setCurrentLayoutName(name);
    if (wasEditing) showEditor(false);
    preferences_.setLayoutForCurrentSpace(name);
}

void LayoutSelection::choose(const std::string& name) {
    // A count, not a flag: if setting the selection led to a nested choose, it would go 1, 2, 1
    // and isChoosing would hold until the outer call ends.
    ++choosing_;
    applyChoice(name);
    selected_.setSelectedLayout(name);
    --choosing_;
}

bool LayoutSelection::createLayout(const std::string& name,
                                   const std::vector<SectionConfig>& sections) {
    if (!layouts_.createLayout(name, sections)) return false;
    preferences_.setLayoutForCurrentSpace(name);
    return true;
}

bool LayoutSelection::renameLayout(const std::string& oldName, const std::string& newName) {
    // A copy: the old name may be the mirror's own, which the store sets to the new one.
    const std::string renamed = oldName;  // NOLINT(performance-unnecessary-copy-initialization)
    // The store goes first, since it can refuse; the remembered choices then still carry the old
    // name.
    if (!layouts_.renameLayout(renamed, newName)) return false;
    preferences_.renameLayout(renamed, newName);
    return true;
}

void LayoutSelection::openEditor() { showEditor(true); }

void LayoutSelection::showEditor(bool withKeyboard) {
    flags_.isOverlayShown = false;
    const std::shared_ptr<LayoutOverlay> overlay = layouts_.currentLayout()->layoutWindow;
    if (edited_ && edited_ != overlay) edited_->stopEditing();
    edited_ = overlay;
    // A layout without an overlay leaves edited_ null, so the editor counts as closed, and
    // toggleEditor then returns false even after opening.
    if (!edited_) return;
    edited_->startEditing();
    if (withKeyboard) edited_->takeKeyboard();
}

void LayoutSelection::closeEditor() {
    flags_.isOverlayShown = false;
    // Emptied before any overlay is called, so isEditing is already false during stopEditing. The
    // local pointer keeps the overlay alive until then.
    const std::shared_ptr<LayoutOverlay> edited = std::move(edited_);
    edited_.reset();
    // The current layout's windows go out too, open or not, as they always have.
    const std::shared_ptr<LayoutOverlay> current = layouts_.currentLayout()->layoutWindow;
    if (current) current->stopEditing();
    // The two differ when makeCurrent switched the layout while the editor was open; when they are
    // the same, it is stopped only once.
    if (edited && edited != current) edited->stopEditing();
}

bool LayoutSelection::toggleEditor() {
    if (isEditing()) {
        closeEditor();
    } else {
        openEditor();
    }
    return isEditing();
}

void LayoutSelection::startObservingDesktops() {
    if (services_.spaces != nullptr) {
        services_.spaces->observeSpaceChanges([this] { desktopChanged(); });
    }
    if (services_.screens != nullptr) {
        services_.screens->observeScreenChanges([this] { monitorsChanged(); });
    }
}

void LayoutSelection::desktopChanged() {
    // Closing comes before monitorsChanged, which may make another layout current, so that the
    // windows of the layout being left go out.
    closeEditor();
    layouts_.hideAllSectionWindows();
    monitorsChanged();
}

void LayoutSelection::monitorsChanged() { followPointer(); }

}  // namespace zelvaro
