#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zelvaro {

// Whole-file reading and atomic replacement of UTF-8 text files. Errors are returned as
// descriptions, never thrown.
class TextFile {
  public:
    struct ReadError {
        std::string description;
    };

    // The file's whole content, which must be valid UTF-8.
    static std::variant<std::string, ReadError> read(const std::filesystem::path& path);

    // Replaces the file with `text`: the text goes to a temporary file in the same folder,
    // which is flushed to disk and then renamed over the old one, so that readers (and the
    // file after a crash) see either the old or the new content. Gives the error's
    // description on failure, none on success.
    static std::optional<std::string> replace(const std::filesystem::path& path,
                                              std::string_view text);

    // Offset of the first byte that is not part of well-formed UTF-8 (no overlong forms,
    // no surrogates, nothing above U+10FFFF); none when all of it is.
    static std::optional<std::size_t> firstInvalidUtf8(std::string_view text);
};

}  // namespace zelvaro
