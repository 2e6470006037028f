#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/UserNotifier.h"

namespace zelvaro {

// The notices shown to the user while it lives, as the process-wide platform's notifier
// (the platform it found is put back at its end).
class NoticeCapture : public UserNotifier {
  public:
    struct Notice {
        std::string summary;
        std::string body;
    };

    NoticeCapture();
    ~NoticeCapture() override;
    NoticeCapture(const NoticeCapture&) = delete;
    NoticeCapture& operator=(const NoticeCapture&) = delete;

    void notify(const std::string& summary, const std::string& body) override;
    const std::vector<Notice>& notices() const { return notices_; }
    void clear() { notices_.clear(); }

  private:
    Platform previous_;
    std::vector<Notice> notices_;
};

}  // namespace zelvaro
