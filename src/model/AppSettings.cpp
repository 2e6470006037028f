#include "model/AppSettings.h"

namespace zelvaro {

namespace {

// Announces the change, applies it, then names the field that changed. Nothing is
// emitted when the value stays the same.
template <typename T, typename Signal>
void assign(AppSettings& settings, T& field, const T& value, Signal changed) {
    if (field == value) return;
    emit settings.willChange();
    field = value;
    emit(settings.*changed)();
}

}  // namespace

AppSettings::AppSettings(QObject* parent) : QObject(parent) {}

AppSettings& AppSettings::shared() {
    static AppSettings settings;
    return settings;
}

const std::string& AppSettings::modifierKey() const { return modifierKey_; }
bool AppSettings::fallbackToPreviousSize() const { return fallbackToPreviousSize_; }
bool AppSettings::onlyFallbackToPreviousSizeWithUserEvent() const {
    return onlyFallbackToPreviousSizeWithUserEvent_;
}
bool AppSettings::selectPerDesktopLayout() const { return selectPerDesktopLayout_; }
bool AppSettings::prioritizeCenterToSnap() const { return prioritizeCenterToSnap_; }
bool AppSettings::shakeToSnap() const { return shakeToSnap_; }
double AppSettings::shakeAccelerationThreshold() const { return shakeAccelerationThreshold_; }

void AppSettings::setModifierKey(const std::string& value) {
    assign(*this, modifierKey_, value, &AppSettings::modifierKeyChanged);
}
void AppSettings::setFallbackToPreviousSize(bool value) {
    assign(*this, fallbackToPreviousSize_, value, &AppSettings::fallbackToPreviousSizeChanged);
}
void AppSettings::setOnlyFallbackToPreviousSizeWithUserEvent(bool value) {
    assign(*this, onlyFallbackToPreviousSizeWithUserEvent_, value,
           &AppSettings::onlyFallbackToPreviousSizeWithUserEventChanged);
}
void AppSettings::setSelectPerDesktopLayout(bool value) {
    assign(*this, selectPerDesktopLayout_, value, &AppSettings::selectPerDesktopLayoutChanged);
}
void AppSettings::setPrioritizeCenterToSnap(bool value) {
    assign(*this, prioritizeCenterToSnap_, value, &AppSettings::prioritizeCenterToSnapChanged);
}
void AppSettings::setShakeToSnap(bool value) {
    assign(*this, shakeToSnap_, value, &AppSettings::shakeToSnapChanged);
}
void AppSettings::setShakeAccelerationThreshold(double value) {
    assign(*this, shakeAccelerationThreshold_, value,
           &AppSettings::shakeAccelerationThresholdChanged);
}

std::optional<ModifierFlags> AppSettings::modifierMask(const std::string& modifierKey) {
    if (modifierKey == "None") return std::nullopt;
    if (modifierKey == "Command") return modifierSuper;
    if (modifierKey == "Option") return modifierAlt;
    return modifierControl;
}

}  // namespace zelvaro
