#pragma once

#include <filesystem>

namespace zelvaro {

// The user's base folders as Qt's QStandardPaths finds them: $XDG_DATA_HOME (by default
// ~/.local/share) and $XDG_CONFIG_HOME (by default ~/.config).
class StandardFolders {
  public:
    static std::filesystem::path data();
    static std::filesystem::path config();
};

}  // namespace zelvaro
