/*
 * Stores a layout name and signals when it really changes.
 */
#include "model/ActualSelectedLayout.h"

namespace zelvaro {

ActualSelectedLayout::ActualSelectedLayout(std::string selectedLayout, QObject* parent)
    : QObject(parent), selectedLayout_(std::move(selectedLayout)) {}

const std::string& ActualSelectedLayout::selectedLayout() const { return selectedLayout_; }

void ActualSelectedLayout::setSelectedLayout(const std::string& name) {
    if (name == selectedLayout_) return;
    // Stored before the signal, so slots read the new name; an equal name never gets here.
    selectedLayout_ = name;
    emit selectedLayoutChanged();
}

}  // namespace zelvaro
