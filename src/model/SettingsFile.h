#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "model/UserData.h"

namespace zelvaro {

// Settings.json in the config folder: the settings as one JSON object, read once at start
// and written whole, atomically, at each change. A missing file stays missing until the
// first change; an unreadable or malformed one gives an empty document, one line, and is
// moved aside before the first save, as the data files are.
class SettingsFile : public UserData {
  public:
    // Reads the file now. Does not make the folder: nothing is written until a change.
    explicit SettingsFile(const std::filesystem::path& folder);

    // The object read at start; empty when there was none or it was refused.
    const nlohmann::ordered_json& document() const { return document_; }
    // What was read cannot be used (`description` says why): prints the line, forgets the
    // document and keeps the file aside at the first save.
    void refuse(const std::string& description);
    // Replaces the file with `document`, pretty-printed.
    void write(const nlohmann::ordered_json& document);

    void load() override;

  private:
    std::filesystem::path path_;
    nlohmann::ordered_json document_ = nlohmann::ordered_json::object();
};

}  // namespace zelvaro
