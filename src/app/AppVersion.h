#pragma once

#include <string>

namespace zelvaro {

// The version and build texts of this build, set when it was configured; "Unknown" when a
// build left them empty.
const std::string& appVersion();
const std::string& buildNumber();

// Either text, or "Unknown" when it is empty.
std::string versionTextOrUnknown(const char* text);

}  // namespace zelvaro
