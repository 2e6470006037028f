#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/UserData.h"

namespace zelvaro {

class DesktopSpaces;
class PointerSource;
class ScreenSource;

// A screen's position in the screen list (0 is the primary) and a desktop identifier.
struct ScreenSpacePair {
    std::int64_t screen = 0;
    std::int64_t space = 0;
    bool operator==(const ScreenSpacePair&) const = default;
};

struct ScreenSpacePairHash {
    std::size_t operator()(const ScreenSpacePair& pair) const {
        std::size_t seed = std::hash<std::int64_t>{}(pair.screen);
        return seed ^ (std::hash<std::int64_t>{}(pair.space) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                       (seed >> 2));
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
    std::optional<std::string> layoutForCurrentSpace() const;
    void setLayoutForCurrentSpace(const std::string& name);
    // Every screen and desktop that chose `oldName` chooses `newName` instead; saved when
    // any did.
    void renameLayout(const std::string& oldName, const std::string& newName);

    void load() override;
    void save() override;

  private:
    Dependencies dependencies_;
    std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash> spaces_;
};

}  // namespace zelvaro
