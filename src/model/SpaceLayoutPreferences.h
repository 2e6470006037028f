#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/UserData.h"
#include "platform/ScreenSource.h"

namespace zelvaro {

class DesktopSpaces;
class PointerSource;

// A screen's position in the screen list (0 is the primary), a desktop identifier, and the
// monitor's identity (`monitorIdentities`), empty for a choice kept by position alone.
struct ScreenSpacePair {
    std::int64_t screen = 0;
    std::int64_t space = 0;
    std::string monitor;
    bool operator==(const ScreenSpacePair&) const = default;
};

struct ScreenSpacePairHash {
    std::size_t operator()(const ScreenSpacePair& pair) const {
        std::size_t seed = std::hash<std::int64_t>{}(pair.screen);
        seed ^= std::hash<std::int64_t>{}(pair.space) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                (seed >> 2);
        return seed ^ (std::hash<std::string>{}(pair.monitor) + 0x9e3779b97f4a7c15ULL +
                       (seed << 6) + (seed >> 2));
    }
};

// The layout chosen per screen and desktop, kept in SpaceLayoutPreferences.json. It only
// reads and writes the choices; LayoutSelection acts on them.
class SpaceLayoutPreferences : public UserData {
  public:
    // Where the current screen and desktop are read; without any of them there is none.
    struct Dependencies {
        ScreenSource* screens = nullptr;
        PointerSource* pointer = nullptr;
        DesktopSpaces* spaces = nullptr;
    };

    // Builds, then loads (two-phase).
    SpaceLayoutPreferences(std::filesystem::path folder, Dependencies dependencies);

    const std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash>& spaces() const;

    std::optional<ScreenSpacePair> currentScreenAndSpace() const;
    // A choice kept by position only, found for a monitor with an identity, becomes that
    // monitor's: the file gains the identity.
    std::optional<std::string> layoutForCurrentSpace();
    // The choice for the screen at `position` of the current list on desktop `space`.
    std::optional<std::string> layoutForScreen(std::size_t position, std::int64_t space);
    void setLayoutForCurrentSpace(const std::string& name);
    // Every screen and desktop that chose `oldName` chooses `newName` instead; saved when
    // any did.
    void renameLayout(const std::string& oldName, const std::string& newName);

    void load() override;
    void save() override;

  private:
    std::optional<ScreenSpacePair> pairFor(const std::vector<Screen>& screens, std::size_t position,
                                           std::int64_t space) const;
    std::optional<std::string> layoutFor(const ScreenSpacePair& pair);
    // Choices kept by position go to the monitors now at those positions.
    void adoptPositionChoices();

    Dependencies dependencies_;
    std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash> spaces_;
};

}  // namespace zelvaro
