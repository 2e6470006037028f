// The model's process-wide objects, each made on first use and kept until the process ends.
// They are made here, above the units that define them, because they need one another:
// the mirror's first value comes from the store and the per-desktop choice, the store
// updates the mirror, and the preferences reach all of them. No unit reaches up to a unit
// that includes it.

#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/EngineFlags.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "platform/Platform.h"

namespace zelvaro {

namespace {
LayoutOverlayFactory& sharedOverlayFactory() {
    static LayoutOverlayFactory factory;
    return factory;
}
}  // namespace

UserLayouts& UserLayouts::shared() {
    static UserLayouts& store = *[] {
        auto* made = new UserLayouts(UserData::defaultFolder(), sharedOverlayFactory());
        // Reached on demand: the mirror may be made after the store.
        made->mirrorSource_ = [] { return &ActualSelectedLayout::shared(); };
        return made;
    }();
    return store;
}

void UserLayouts::setSharedOverlayFactory(LayoutOverlayFactory factory) {
    sharedOverlayFactory() = std::move(factory);
}

ActualSelectedLayout& ActualSelectedLayout::shared() {
    static ActualSelectedLayout mirror([] {
        // The store comes first; the per-desktop choice wins over its current name.
        const std::string storeName = UserLayouts::shared().currentLayoutName();
        return SpaceLayoutPreferences::shared().layoutForCurrentSpace().value_or(storeName);
    }());
    return mirror;
}

SpaceLayoutPreferences& SpaceLayoutPreferences::shared() {
    static SpaceLayoutPreferences& preferences = *[] {
        const Platform& platform = Platform::current();
        Dependencies dependencies;
        dependencies.screens = platform.screens;
        dependencies.pointer = platform.pointer;
        dependencies.spaces = platform.spaces;
        dependencies.layouts = []() -> UserLayouts& { return UserLayouts::shared(); };
        dependencies.selected = []() -> ActualSelectedLayout& {
            return ActualSelectedLayout::shared();
        };
        dependencies.settings = []() -> AppSettings& { return AppSettings::shared(); };
        dependencies.flags = []() -> EngineFlags& { return EngineFlags::shared(); };
        return new SpaceLayoutPreferences(UserData::defaultFolder(), std::move(dependencies));
    }();
    return preferences;
}

}  // namespace zelvaro
