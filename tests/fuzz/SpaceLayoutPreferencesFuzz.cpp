#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "model/DataFileDecoding.h"
#include "model/TextFile.h"

// Any text gives a map or a json exception; what is decoded encodes and decodes again to
// the same map. A crash, another exception or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)zelvaro::TextFile::firstInvalidUtf8(text);
    std::unordered_map<zelvaro::ScreenSpacePair, std::string, zelvaro::ScreenSpacePairHash> spaces;
    try {
        spaces = zelvaro::decodeSpaceLayoutPreferences(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    nlohmann::json again = nlohmann::json::array();
    for (const auto& [pair, name] : spaces) {
        nlohmann::json key = {{"screen", pair.screen}, {"space", pair.space}};
        if (!pair.monitor.empty()) key["monitor"] = pair.monitor;
        again.push_back(key);
        again.push_back(name);
    }
    if (zelvaro::decodeSpaceLayoutPreferences(again.dump()) != spaces) std::abort();
    return 0;
}
