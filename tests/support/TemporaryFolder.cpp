/*
 * Makes a uniquely named folder and offers small file helpers on it. Reading, writing and prefix
 * searches work in path_, which starts equal to root_ and can be moved below it; the full listing
 * and the final removal work from root_.
 */
#include "support/TemporaryFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelvaro {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which then
    // holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    path_ = root_;
}

TemporaryFolder::~TemporaryFolder() {
    if (keep_) return;
    // Takes the error instead of throwing, since a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

// Creates nothing itself; write makes the missing folders when first used.
void TemporaryFolder::useMissingSubfolder(const std::string& relative) { path_ = root_ / relative; }

std::optional<std::string> TemporaryFolder::read(const std::string& fileName) const {
    std::ifstream in(path_ / fileName, std::ios::binary);
    // A file that cannot be opened gives nullopt, while an empty one gives an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void TemporaryFolder::write(const std::string& fileName, const std::string& content) const {
    std::filesystem::create_directories(path_);
    std::ofstream out(path_ / fileName, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + fileName);
}

bool TemporaryFolder::exists(const std::string& fileName) const {
    return std::filesystem::exists(path_ / fileName);
}

std::vector<std::string> TemporaryFolder::filesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    // With the error taken here, a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TemporaryFolder::everything() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
        paths.push_back(std::filesystem::relative(entry.path(), root_).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace zelvaro
