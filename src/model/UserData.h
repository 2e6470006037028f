#pragma once

#include <filesystem>
#include <string>

namespace zelvaro {

// Base of the two objects that own a JSON file in Zelvaro's data folder. It finds, reads
// and atomically replaces the file; the concrete type parses and encodes. Construction is
// two-phased: the concrete constructor sets its state, then calls initialize(), which
// makes the folder and runs the concrete load().
class UserData {
  public:
    UserData(std::string name, std::string defaultData, std::string fileName,
             std::filesystem::path folder);
    virtual ~UserData() = default;
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    // $XDG_DATA_HOME (default ~/.local/share) joined with the application id, or "Zelvaro"
    // when the id is empty.
    static std::filesystem::path defaultFolder();
    // $XDG_CONFIG_HOME (default ~/.config) joined with the same folder name: where the
    // settings are kept.
    static std::filesystem::path configFolder();

    virtual void load();
    virtual void save();

    const std::string& name() const { return name_; }
    const std::string& data() const { return data_; }
    const std::filesystem::path& folder() const { return folder_; }

  protected:
    void initialize();
    void setData(std::string data) { data_ = std::move(data); }
    // The concrete load could not parse the file. Before the next save replaces it, the
    // file is moved aside, so that nothing the user wrote is lost silently; the user is
    // told, since at login nobody reads the printed line.
    void markUnreadable();

  private:
    // A save failed for `reason`: the file keeps what it had.
    void reportFailedSave(const std::string& reason) const;
    // Moves the file aside by renaming; false (with a printed line) when that failed.
    bool keepUnreadableFile();

    bool keepBeforeReplacing_ = false;
    std::string name_;
    std::string data_;
    std::string fileName_;
    std::filesystem::path folder_;
    std::filesystem::path filePath_;
};

}  // namespace zelvaro
