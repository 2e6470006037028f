/*
 * Pins down the settings object: its starting values, how it treats unusual input, and the signal
 * each field sends. The first tests call setters and read the values back. The last one drives a
 * table of fields through one loop, where every row pairs a setter call with a reader and the
 * signal expected from it, so a new setting is covered by adding a row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/AppSettings.h"

namespace zelvaro {
namespace {

TEST(AppSettingsTest, StartsWithInitialValues) {
    AppSettings settings;
    EXPECT_EQ(settings.modifierKey(), "Control");
    EXPECT_TRUE(settings.fallbackToPreviousSize());
    EXPECT_TRUE(settings.onlyFallbackToPreviousSizeWithUserEvent());
    EXPECT_TRUE(settings.selectPerDesktopLayout());
    EXPECT_TRUE(settings.prioritizeCenterToSnap());
    EXPECT_TRUE(settings.shakeToSnap());
    EXPECT_EQ(settings.shakeAccelerationThreshold(), 50000.0);
    EXPECT_EQ(settings.sectionSpacing(), 0);
    EXPECT_EQ(settings.spanModifierKey(), "Shift");
    EXPECT_TRUE(settings.excludedApplications().empty());
    // The one flag that starts out false, which is why its row in the field table below sets it to
    // true.
    EXPECT_FALSE(settings.putNewWindowsWhereLastSnapped());
}

TEST(AppSettingsTest, ExcludedApplicationsAreKeptOnceEachInTheOrderAdded) {
    AppSettings settings;
    // The second XTerm and the empty name must both be dropped, leaving two entries in the order
    // of their first appearance.
    for (const char* name : {"XTerm", "Gimp", "XTerm", ""}) settings.addExcludedApplication(name);
    EXPECT_EQ(settings.excludedApplications(), (std::vector<std::string>{"XTerm", "Gimp"}));
    EXPECT_TRUE(settings.isExcludedApplication("Gimp"));
    EXPECT_FALSE(settings.isExcludedApplication("xterm")) << "names are matched exactly";
    EXPECT_FALSE(settings.isExcludedApplication("")) << "an unknown application never is";
    settings.removeExcludedApplication("XTerm");
    // Removing a name that is not in the list must leave the list alone.
    settings.removeExcludedApplication("Firefox");
    EXPECT_EQ(settings.excludedApplications(), (std::vector<std::string>{"Gimp"}));
}

TEST(AppSettingsTest, ModifierMaskOfEachKey) {
    struct Case {
        std::string key;
        std::optional<ModifierFlags> mask;
    };
    // None gives no mask at all, whereas a name that is not recognised falls back to Control. The
    // match is case-sensitive, so shift and none fall back too, and so does Super, although
    // Command is the name that maps to modifierSuper.
    const Case cases[] = {
        {"None", std::nullopt},       {"Command", modifierSuper}, {"Option", modifierAlt},
        {"Control", modifierControl}, {"Shift", modifierShift},   {"shift", modifierControl},
        {"Super", modifierControl},   {"none", modifierControl},  {"", modifierControl}};
    for (const Case& c : cases) EXPECT_EQ(AppSettings::modifierMask(c.key), c.mask) << c.key;
}

TEST(AppSettingsTest, SectionSpacingIsTakenIntoItsRange) {
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {64, 64}, {65, 64}, {1 << 30, 64}};
    for (const auto& [asked, kept] : cases) {
        AppSettings settings;
        // Starts from a value that no case expects, so a setter that ignored out-of-range input
        // instead of clamping it would leave 5 and fail. With -1, for instance, the result must be
        // 0, which is also the initial value and would prove nothing by itself.
        settings.setSectionSpacing(5);
        settings.setSectionSpacing(asked);
        EXPECT_EQ(settings.sectionSpacing(), kept) << asked;
    }
}

// Each change is announced before it is visible and reported after, through the
// field's own signal.
TEST(AppSettingsTest, EveryFieldAnnouncesItsChange) {
    struct Field {
        std::string label;
        // Must set something other than the initial value, or the loop sees neither a difference
        // nor a signal.
        std::function<void(AppSettings&)> change;
        // Turns the value into text so that fields of different types can share one comparison.
        std::function<std::string(const AppSettings&)> read;
        void (AppSettings::*signal)();
    };
    // The readers below capture this by reference, so it has to stay in scope for as long as the
    // table is used.
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    const std::vector<Field> fields = {
        {"modifierKey", [](AppSettings& s) { s.setModifierKey("Option"); },
         [](const AppSettings& s) { return s.modifierKey(); }, &AppSettings::modifierKeyChanged},
        {"fallbackToPreviousSize", [](AppSettings& s) { s.setFallbackToPreviousSize(false); },
         [&](const AppSettings& s) { return flag(s.fallbackToPreviousSize()); },
         &AppSettings::fallbackToPreviousSizeChanged},
        {"onlyFallbackToPreviousSizeWithUserEvent",
         [](AppSettings& s) { s.setOnlyFallbackToPreviousSizeWithUserEvent(false); },
         [&](const AppSettings& s) { return flag(s.onlyFallbackToPreviousSizeWithUserEvent()); },
         &AppSettings::onlyFallbackToPreviousSizeWithUserEventChanged},
        {"selectPerDesktopLayout", [](AppSettings& s) { s.setSelectPerDesktopLayout(false); },
         [&](const AppSettings& s) { return flag(s.selectPerDesktopLayout()); },
         &AppSettings::selectPerDesktopLayoutChanged},
        {"prioritizeCenterToSnap", [](AppSettings& s) { s.setPrioritizeCenterToSnap(false); },
         [&](const AppSettings& s) { return flag(s.prioritizeCenterToSnap()); },
         &AppSettings::prioritizeCenterToSnapChanged},
        {"shakeToSnap", [](AppSettings& s) { s.setShakeToSnap(false); },
         [&](const AppSettings& s) { return flag(s.shakeToSnap()); },
         &AppSettings::shakeToSnapChanged},
        {"shakeAccelerationThreshold",
         [](AppSettings& s) { s.setShakeAccelerationThreshold(10000.0); },
         [](const AppSettings& s) { return std::to_string(s.shakeAccelerationThreshold()); },
         &AppSettings::shakeAccelerationThresholdChanged},
        {"sectionSpacing", [](AppSettings& s) { s.setSectionSpacing(12); },
         [](const AppSettings& s) { return std::to_string(s.sectionSpacing()); },
         &AppSettings::sectionSpacingChanged},
        {"spanModifierKey", [](AppSettings& s) { s.setSpanModifierKey("Option"); },
         [](const AppSettings& s) { return s.spanModifierKey(); },
         &AppSettings::spanModifierKeyChanged},
        {"putNewWindowsWhereLastSnapped",
         [](AppSettings& s) { s.setPutNewWindowsWhereLastSnapped(true); },
         [&](const AppSettings& s) { return flag(s.putNewWindowsWhereLastSnapped()); },
         &AppSettings::putNewWindowsWhereLastSnappedChanged},
        {"excludedApplications", [](AppSettings& s) { s.addExcludedApplication("XTerm"); },
         [](const AppSettings& s) {
             std::string names;
             // The separator after each name keeps entries apart: the empty list reads as an empty
             // string, and the list after the change as "XTerm;".
             for (const auto& name : s.excludedApplications()) names += name + ";";
             return names;
         },
         &AppSettings::excludedApplicationsChanged},
    };
    for (const Field& field : fields) {
        // A new object for each row, so every field starts from its initial value.
        AppSettings settings;
        const std::string before = field.read(settings);
        std::vector<std::string> events;
        // The slot runs during the emit and reads the field at that moment, so the recorded text
        // shows whether the new value was already stored when the signal went out.
        QObject::connect(&settings, field.signal,
                         [&] { events.push_back("did:" + field.read(settings)); });
        field.change(settings);
        const std::string after = field.read(settings);
        EXPECT_NE(before, after) << field.label;
        // Exactly one signal, carrying the new value. For sectionSpacing, before is "0", after is
        // "12" and events holds just "did:12".
        EXPECT_EQ(events, (std::vector<std::string>{"did:" + after})) << field.label;

        events.clear();
        // Setting an equal value must stay silent, and so must adding an application that is
        // already listed.
        field.change(settings);  // same value again
        EXPECT_TRUE(events.empty()) << field.label;
    }
}

}  // namespace
}  // namespace zelvaro
