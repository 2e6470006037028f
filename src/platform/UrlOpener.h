/*
 * Lets callers ask for an address to be opened through whichever implementation they hold.
 */
#pragma once

#include <string>

namespace zelvaro {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const std::string& address) = 0;
};

}  // namespace zelvaro
