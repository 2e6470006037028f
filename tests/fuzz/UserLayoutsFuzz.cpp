#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "model/DataFileDecoding.h"
#include "model/TextFile.h"

// Any text gives layouts or a json exception; what is decoded encodes and decodes again
// to the same layouts. A crash, another exception or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)zelvaro::TextFile::firstInvalidUtf8(text);
    std::map<std::string, std::vector<zelvaro::SectionConfig>> layouts;
    try {
        layouts = zelvaro::decodeUserLayouts(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    nlohmann::ordered_json again = nlohmann::ordered_json::object();
    for (const auto& [name, sections] : layouts) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const zelvaro::SectionConfig& section : sections) {
            // The store refuses to save a value that is not finite; so does this round trip.
            for (double value : {section.widthPercentage, section.heightPercentage,
                                 section.xPercentage, section.yPercentage}) {
                if (!std::isfinite(value)) return 0;
            }
            list.push_back(section);
        }
        again[name] = std::move(list);
    }
    if (zelvaro::decodeUserLayouts(again.dump()) != layouts) std::abort();
    return 0;
}
