/*
 * Holds the one process-wide Platform, its pointers null until install.
 */
#include "platform/Platform.h"

namespace zelvaro {

namespace {
Platform& installed() {
    static Platform platform;
    return platform;
}
}  // namespace

Platform& Platform::current() { return installed(); }

// Copies only the pointers, so the services must outlive their use.
void Platform::install(const Platform& platform) { installed() = platform; }

}  // namespace zelvaro
