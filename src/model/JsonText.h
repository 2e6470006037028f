#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zelvaro {

// The JSON of Zelvaro's files, read with bounds a hostile or broken file cannot get past.
// Every parse throws nlohmann::json::exception, and nothing else, on text it refuses.
class JsonText {
  public:
    // No file of Zelvaro's nests deeper than a few levels. A document much deeper would
    // overflow the stack of the recursive copy and dump, and its pretty-printed form grows
    // with the square of the depth.
    static constexpr std::size_t maximumDepth = 64;

    // Offset of the bracket that opens a level beyond `depth`, strings skipped; none when
    // the text stays within it. Linear, and safe on text that is not JSON at all.
    static std::optional<std::size_t> deeperThan(const std::string& text, std::size_t depth);

    static nlohmann::json parse(const std::string& text);
    // Members in the file's order, a repeated key keeping its first place and its last
    // value, as nlohmann's own parse gives them, but in time linear in the number of members
    // (its ordered object finds a key by walking the members).
    static nlohmann::ordered_json parseOrdered(const std::string& text);
};

}  // namespace zelvaro
