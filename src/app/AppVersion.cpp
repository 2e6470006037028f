#include "app/AppVersion.h"

#ifndef ZELVARO_VERSION
#define ZELVARO_VERSION ""
#endif
#ifndef ZELVARO_BUILD_NUMBER
#define ZELVARO_BUILD_NUMBER ""
#endif

namespace zelvaro {

std::string versionTextOrUnknown(const char* text) {
    if (text == nullptr || *text == '\0') {
        return "Unknown";
    }
    return text;
}

const std::string& appVersion() {
    static const std::string version = versionTextOrUnknown(ZELVARO_VERSION);
    return version;
}

const std::string& buildNumber() {
    static const std::string build = versionTextOrUnknown(ZELVARO_BUILD_NUMBER);
    return build;
}

}  // namespace zelvaro
