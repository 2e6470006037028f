#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/PointerSource.h"

namespace zelvaro {

// The snapping options. Readers read a field at the moment they need it. Every change emits
// the field's own signal after it takes effect. The shared object
// keeps them in Settings.json of the config folder: read when it is made, written at each
// change; fields of the file that it does not know are written back as they were.
class SettingsFile;

class AppSettings : public QObject {
    Q_OBJECT
  public:
    // Held in memory only, with the initial values.
    explicit AppSettings(QObject* parent = nullptr);
    // Kept in Settings.json of `folder`: read now (the initial values where it is missing or
    // bad), written at each change.
    explicit AppSettings(const std::filesystem::path& folder, QObject* parent = nullptr);
    ~AppSettings() override;
    // The process's settings, kept in the config folder and read on first use.
    static AppSettings& shared();

    // While held, changes are not written; releasing writes once if anything changed. The
    // settings page holds them while a slider is dragged.
    void setSavesHeld(bool held);

    // "None", "Command", "Option" or "Control": the stored names; Command is Super, Option Alt.
    const std::string& modifierKey() const;
    // The key that, held as well during a drag, spans sections: "Shift" unless chosen
    // otherwise, any name `modifierKey` takes; "None" or the modifier key itself spans nothing.
    const std::string& spanModifierKey() const;
    bool fallbackToPreviousSize() const;
    bool onlyFallbackToPreviousSizeWithUserEvent() const;
    bool selectPerDesktopLayout() const;
    bool prioritizeCenterToSnap() const;
    bool shakeToSnap() const;
    double shakeAccelerationThreshold() const;
    // Pixels between neighbouring sections, and between a section and the work area's border,
    // when a window is placed and in the overlay; from 0 to maximumSectionSpacing.
    int sectionSpacing() const;

    void setModifierKey(const std::string& value);
    void setSpanModifierKey(const std::string& value);
    void setFallbackToPreviousSize(bool value);
    void setOnlyFallbackToPreviousSizeWithUserEvent(bool value);
    void setSelectPerDesktopLayout(bool value);
    void setPrioritizeCenterToSnap(bool value);
    void setShakeToSnap(bool value);
    void setShakeAccelerationThreshold(double value);
    // Taken into the range.
    void setSectionSpacing(int value);
    static constexpr int maximumSectionSpacing = 64;

    // The modifier flag that `modifierKey` stands for; none for "None"; Control for any
    // unknown text ("Shift" is Shift). The one place where the stored names meet the platform's
    // bits.
    static std::optional<ModifierFlags> modifierMask(const std::string& modifierKey);

    // Applications whose windows are never snapped nor resized back, by the names
    // WindowServer::applicationName gives, each once, in the order they were added.
    const std::vector<std::string>& excludedApplications() const;
    bool isExcludedApplication(const std::string& name) const;
    void addExcludedApplication(const std::string& name);
    void removeExcludedApplication(const std::string& name);
    // A new window goes to the section where its application's last window was dropped.
    bool putNewWindowsWhereLastSnapped() const;
    void setPutNewWindowsWhereLastSnapped(bool value);

  signals:
    void modifierKeyChanged();
    void spanModifierKeyChanged();
    void fallbackToPreviousSizeChanged();
    void onlyFallbackToPreviousSizeWithUserEventChanged();
    void selectPerDesktopLayoutChanged();
    void prioritizeCenterToSnapChanged();
    void shakeToSnapChanged();
    void shakeAccelerationThresholdChanged();
    void sectionSpacingChanged();
    void excludedApplicationsChanged();
    void putNewWindowsWhereLastSnappedChanged();

  private:
    // Takes the fields the document gives; a description of the first bad one, and nothing
    // taken, when one has the wrong type.
    std::optional<std::string> readFields(const nlohmann::ordered_json& document);
    // Announces the change, applies it, names the field that changed and saves; nothing
    // when the value stays the same.
    template <typename T>
    void assign(T& field, const T& value, void (AppSettings::*changed)());
    // Writes the file when there is one and nothing holds the saves back.
    void save();

    std::unique_ptr<SettingsFile> file_;
    bool savesHeld_ = false;
    bool changedWhileHeld_ = false;
    std::string modifierKey_ = "Control";
    std::string spanModifierKey_ = "Shift";
    bool fallbackToPreviousSize_ = true;
    bool onlyFallbackToPreviousSizeWithUserEvent_ = true;
    bool selectPerDesktopLayout_ = true;
    bool prioritizeCenterToSnap_ = true;
    bool shakeToSnap_ = true;
    double shakeAccelerationThreshold_ = 50000.0;
    int sectionSpacing_ = 0;
    std::vector<std::string> excludedApplications_;
    bool putNewWindowsWhereLastSnapped_ = false;
};

}  // namespace zelvaro
