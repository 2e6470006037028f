#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro {

// A temporary data folder, removed with its content at the end of the test.
class DataFolder {
  public:
    DataFolder();
    // The folder the store uses; it need not exist yet (see `sub`).
    std::filesystem::path path() const { return path_; }
    // The temporary folder itself, which always exists.
    std::filesystem::path root() const { return dir_.path().toStdString(); }
    // Points the folder at a not yet existing subfolder, to test its creation.
    void useMissingSubfolder(const std::string& relative);

    std::optional<std::string> read(const std::string& fileName) const;
    void write(const std::string& fileName, const std::string& content) const;
    bool exists(const std::string& fileName) const;
    // File names in the folder whose name starts with `prefix`.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const;
    // Every path below the root, relative to it, sorted.
    std::vector<std::string> everything() const;

  private:
    QTemporaryDir dir_;
    std::filesystem::path path_;
};

}  // namespace zelvaro
