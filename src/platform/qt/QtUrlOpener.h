#pragma once

#include "platform/UrlOpener.h"

namespace zelvaro {

// Hands an address to the desktop's default handler (usually the browser).
class QtUrlOpener : public UrlOpener {
  public:
    // False when the address is not an absolute URL or no handler took it.
    bool openUrl(const std::string& address) override;
};

}  // namespace zelvaro
