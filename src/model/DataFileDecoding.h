#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/SectionConfig.h"
#include "model/SpaceLayoutPreferences.h"

namespace zelvaro {

// The decoding of the two data files' text, apart from reading the files, for the fuzz
// targets. Both throw nlohmann::json::exception, and nothing else, on any text they refuse.

// UserLayouts.json: layout name to its sections.
std::map<std::string, std::vector<SectionConfig>> decodeUserLayouts(const std::string& text);

// SpaceLayoutPreferences.json: screen and space to the layout name chosen there.
std::unordered_map<ScreenSpacePair, std::string, ScreenSpacePairHash> decodeSpaceLayoutPreferences(
    const std::string& text);

}  // namespace zelvaro
