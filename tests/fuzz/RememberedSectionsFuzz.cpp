#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/RememberedSections.h"
#include "model/TextFile.h"

// Any text gives records or a json exception; what is decoded encodes and decodes again to
// the same records. A crash, another exception or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)zelvaro::TextFile::firstInvalidUtf8(text);
    std::vector<zelvaro::RememberedSection> entries;
    try {
        entries = zelvaro::decodeRememberedSections(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    if (entries.size() > zelvaro::RememberedSections::maximumEntries) std::abort();
    nlohmann::json again = nlohmann::json::array();
    for (const auto& entry : entries) {
        again.push_back({{"application", entry.application},
                         {"layout", entry.layout},
                         {"monitor", entry.monitor},
                         {"screen", entry.screen},
                         {"section", entry.section}});
    }
    if (zelvaro::decodeRememberedSections(again.dump()) != entries) std::abort();
    return 0;
}
