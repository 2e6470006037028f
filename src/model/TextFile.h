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

    // Files larger than this are not read: a data file never comes near it, and reading an
    // endless or huge file would hold start-up.
    static constexpr std::size_t maximumSize = std::size_t{16} * 1024 * 1024;

    // The file's whole content, which must be valid UTF-8. Only a regular file (reached
    // through any links) of at most maximumSize bytes is read; a named pipe, a device or a
    // socket is refused without waiting on it.
    static std::variant<std::string, ReadError> read(const std::filesystem::path& path);

    // Replaces the file with `text`: the text goes to a temporary file in the same folder,
    // which is flushed to disk and then renamed over the old one, so that readers (and the
    // file after a crash) see either the old or the new content. Gives the error's
    // description on failure, none on success. When `path` is a symbolic link to a regular
    // file (or to nothing yet), the link's target is replaced and the link stays.
    static std::optional<std::string> replace(const std::filesystem::path& path,
                                              std::string_view text);

    // Where a chain of symbolic links starting at `path` ends (`path` itself when it is not
    // a link); the end need not exist.
    static std::filesystem::path resolveLinks(const std::filesystem::path& path);

    // Removes the temporary files that a save of `path` killed half-way left behind, unless
    // the process that made one is still running.
    static void removeStaleTemporaries(const std::filesystem::path& path);

    // Offset of the first byte that is not part of well-formed UTF-8 (no overlong forms,
    // no surrogates, nothing above U+10FFFF); none when all of it is.
    static std::optional<std::size_t> firstInvalidUtf8(std::string_view text);
};

}  // namespace zelvaro
