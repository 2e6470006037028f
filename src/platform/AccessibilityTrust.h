#pragma once

namespace zelvaro {

// Whether this process may move other applications' windows.
class AccessibilityTrust {
  public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isProcessTrusted() = 0;
};

}  // namespace zelvaro
