#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Free of Qt: the X11 test desktop, which the benchmark driver links
// without Qt, keeps its logs in one.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "zelvaro-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder the code under test uses; it need not exist yet (see useMissingSubfolder).
    std::filesystem::path path() const { return path_; }
    // The temporary folder itself, which always exists.
    const std::filesystem::path& root() const { return root_; }
    // Points path() at a not yet existing subfolder, to test its creation.
    void useMissingSubfolder(const std::string& relative);
    // Leaves the folder on disk at the end, for a look at what it holds.
    void keep() { keep_ = true; }

    // Files in path().
    std::optional<std::string> read(const std::string& fileName) const;
    void write(const std::string& fileName, const std::string& content) const;
    bool exists(const std::string& fileName) const;
    // File names in the folder whose name starts with `prefix`, sorted.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const;
    // Every path below the root, relative to it, sorted.
    std::vector<std::string> everything() const;

  private:
    std::filesystem::path root_;
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace zelvaro
