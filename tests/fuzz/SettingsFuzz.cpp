#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "model/JsonText.h"

// The settings' reader: any text gives a document or a json exception, and the document is
// the one nlohmann's own ordered parse gives (members in order, a repeated key's last
// value); what is read is written and read back the same, as the settings are saved. A
// crash, another exception or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json document;
    try {
        document = zelvaro::JsonText::parseOrdered(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    const std::string dumped =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    if (nlohmann::ordered_json::parse(text).dump(2) != dumped) std::abort();
    if (zelvaro::JsonText::parseOrdered(dumped).dump(2) != dumped) std::abort();
    return 0;
}
