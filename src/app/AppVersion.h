#pragma once

#include <string>

namespace zelvaro {

// The version of this build (the project's version) and its build (the source revision it
// was built from, or the build number it was configured with); "Unknown" when empty.
const std::string& appVersion();
const std::string& buildNumber();
// The product's web page, opened by the about dialog; set when the build was configured.
const std::string& aboutPageAddress();

// Either text, or "Unknown" when it is empty.
std::string versionTextOrUnknown(const char* text);

}  // namespace zelvaro
