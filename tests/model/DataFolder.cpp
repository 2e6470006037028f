/*
 * Gives tests a temporary directory in which to write, read and list files. File names resolve
 * against path_, which starts as the directory itself and can be moved to a subfolder, while
 * everything() walks from the root whatever path_ is.
 */
#include "DataFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelvaro {

// dir_ is declared before path_, so the directory already exists when its path is read here.
DataFolder::DataFolder() : path_(dir_.path().toStdString()) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
}

void DataFolder::useMissingSubfolder(const std::string& relative) {
    // Nothing is created yet; write() creates the missing folders when it is first used.
    path_ = std::filesystem::path(dir_.path().toStdString()) / relative;
}

std::optional<std::string> DataFolder::read(const std::string& fileName) const {
    std::ifstream in(path_ / fileName, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void DataFolder::write(const std::string& fileName, const std::string& content) const {
    std::filesystem::create_directories(path_);
    std::ofstream out(path_ / fileName, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + fileName);
}

bool DataFolder::exists(const std::string& fileName) const {
    return std::filesystem::exists(path_ / fileName);
}

std::vector<std::string> DataFolder::filesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> DataFolder::everything() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
        paths.push_back(std::filesystem::relative(entry.path(), root()).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace zelvaro
