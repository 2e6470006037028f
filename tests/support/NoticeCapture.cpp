/*
 * Installs a copy of the current platform with only the notifier replaced, so the other services
 * keep working while notices are collected.
 */
#include "support/NoticeCapture.h"

namespace zelvaro {

NoticeCapture::NoticeCapture() : previous_(Platform::current()) {
    Platform platform = previous_;
    platform.notifier = this;
    Platform::install(platform);
}

NoticeCapture::~NoticeCapture() { Platform::install(previous_); }

void NoticeCapture::notify(const std::string& summary, const std::string& body) {
    notices_.push_back({summary, body});
}

}  // namespace zelvaro
