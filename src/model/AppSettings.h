#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "platform/PointerSource.h"

namespace zelvaro {

// The snapping options. Not stored: every run starts from the initial values. Readers
// read a field at the moment they need it. Every change emits willChange() before it takes
// effect and the field's own signal after.
class AppSettings : public QObject {
    Q_OBJECT
  public:
    explicit AppSettings(QObject* parent = nullptr);
    static AppSettings& shared();

    // "None", "Command", "Option" or "Control": the stored names; Command is Super, Option Alt.
    const std::string& modifierKey() const;
    bool fallbackToPreviousSize() const;
    bool onlyFallbackToPreviousSizeWithUserEvent() const;
    bool selectPerDesktopLayout() const;
    bool prioritizeCenterToSnap() const;
    bool shakeToSnap() const;
    double shakeAccelerationThreshold() const;

    void setModifierKey(const std::string& value);
    void setFallbackToPreviousSize(bool value);
    void setOnlyFallbackToPreviousSizeWithUserEvent(bool value);
    void setSelectPerDesktopLayout(bool value);
    void setPrioritizeCenterToSnap(bool value);
    void setShakeToSnap(bool value);
    void setShakeAccelerationThreshold(double value);

    // The modifier flag that `modifierKey` stands for; none for "None"; Control for any
    // unknown text. The one place where the stored names meet the platform's bits.
    static std::optional<ModifierFlags> modifierMask(const std::string& modifierKey);

  signals:
    void willChange();
    void modifierKeyChanged();
    void fallbackToPreviousSizeChanged();
    void onlyFallbackToPreviousSizeWithUserEventChanged();
    void selectPerDesktopLayoutChanged();
    void prioritizeCenterToSnapChanged();
    void shakeToSnapChanged();
    void shakeAccelerationThresholdChanged();

  private:
    std::string modifierKey_ = "Control";
    bool fallbackToPreviousSize_ = true;
    bool onlyFallbackToPreviousSizeWithUserEvent_ = true;
    bool selectPerDesktopLayout_ = true;
    bool prioritizeCenterToSnap_ = true;
    bool shakeToSnap_ = true;
    double shakeAccelerationThreshold_ = 50000.0;
};

}  // namespace zelvaro
