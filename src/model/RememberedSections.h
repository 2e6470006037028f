#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/UserData.h"

namespace zelvaro {

// Where a window of an application was last dropped: the layout, the monitor (its identity,
// `monitorIdentities`; empty for a monitor known by position alone) and the section.
struct RememberedSection {
    std::string application;
    std::string layout;
    std::string monitor;
    std::int64_t screen = 0;   // the monitor's position in the list when it was dropped
    std::int64_t section = 1;  // from 1
    bool operator==(const RememberedSection&) const = default;
};

// The last drop of each application, kept in RememberedSections.json, the most recent first
// and at most `maximumEntries` of them: the oldest go first. The file is read at the first
// use, so that it is neither read nor made while nobody asks for it.
class RememberedSections : public UserData {
  public:
    static constexpr std::size_t maximumEntries = 200;

    explicit RememberedSections(std::filesystem::path folder);
    // The process's records, in the data folder.
    static RememberedSections& shared();

    // Replaces the application's record and saves.
    void record(const RememberedSection& entry);
    std::optional<RememberedSection> find(const std::string& application);
    const std::vector<RememberedSection>& entries();

    void load() override;
    void save() override;

  private:
    void ensureLoaded();

    bool loaded_ = false;
    std::vector<RememberedSection> entries_;
};

// The decoding of the file's text, for the fuzz target and the tests: throws
// nlohmann::json::exception, and nothing else, on any text it refuses.
std::vector<RememberedSection> decodeRememberedSections(const std::string& text);

}  // namespace zelvaro
