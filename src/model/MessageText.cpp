#include "model/MessageText.h"

#include <cstdio>
#include <optional>

#include "model/TextFile.h"

namespace zelvaro {

namespace {

void appendEscape(std::string& result, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    result += escape;
}

// Well-formed UTF-8: C0 controls and DEL as \n, \r, \t or \xNN, C1 controls (a terminal's
// other way into an escape sequence) as \u0080 to \u009f, everything else kept.
void appendWellFormed(std::string& result, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\r') {
            result += "\\r";
        } else if (c == '\t') {
            result += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            appendEscape(result, "\\x%02x", byte);
        } else if (byte == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) < 0xa0) {
            appendEscape(result, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            result += c;
        }
    }
}

}  // namespace

std::string MessageText::oneLine(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::optional<std::size_t> bad = TextFile::firstInvalidUtf8(text);
        appendWellFormed(result, text.substr(0, bad.value_or(text.size())));
        if (!bad) break;
        // A byte outside UTF-8 (a Latin-1 title, say) could be a control of its own.
        appendEscape(result, "\\x%02x", static_cast<unsigned char>(text[*bad]));
        text.remove_prefix(*bad + 1);
    }
    return result;
}

}  // namespace zelvaro
