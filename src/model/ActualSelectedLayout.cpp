#include "model/ActualSelectedLayout.h"

#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"

namespace zelvaro {

ActualSelectedLayout::ActualSelectedLayout(std::string selectedLayout, QObject* parent)
    : QObject(parent), selectedLayout_(std::move(selectedLayout)) {}

ActualSelectedLayout& ActualSelectedLayout::shared() {
    static ActualSelectedLayout mirror([] {
        // The store comes first; the per-desktop choice wins over its current name.
        const std::string storeName = UserLayouts::shared().currentLayoutName();
        return SpaceLayoutPreferences::shared().layoutForCurrentSpace().value_or(storeName);
    }());
    return mirror;
}

const std::string& ActualSelectedLayout::selectedLayout() const { return selectedLayout_; }

void ActualSelectedLayout::setSelectedLayout(const std::string& name) {
    if (name == selectedLayout_) return;
    emit willChange();
    selectedLayout_ = name;
    emit selectedLayoutChanged();
}

}  // namespace zelvaro
