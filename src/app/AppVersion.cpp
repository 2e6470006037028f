/*
 * Supplies the version, build and web page texts, each made at its first call and kept until the
 * process ends, so the returned references stay valid.
 */
#include "app/AppVersion.h"

#ifndef ZELVARO_VERSION
#define ZELVARO_VERSION ""
#endif
#ifndef ZELVARO_WEBSITE
#define ZELVARO_WEBSITE ""
#endif

namespace zelvaro {

// Written at build time (cmake/WriteBuildRevision.cmake).
const char* zelvaroBuildRevision();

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
    static const std::string build = versionTextOrUnknown(zelvaroBuildRevision());
    return build;
}

const std::string& aboutPageAddress() {
    // Unlike the other two, an unset address stays empty instead of becoming "Unknown".
    static const std::string address = ZELVARO_WEBSITE;
    return address;
}

}  // namespace zelvaro
