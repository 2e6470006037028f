#pragma once

#include <string>
#include <string_view>

namespace zelvaro {

// Text from the user (layout names), the system (paths) or other applications (window
// titles) inside a one-line message.
class MessageText {
  public:
    // Control characters become escapes such as \n, \x01 or \u009b, and so do bytes that
    // are not UTF-8, so that the message stays on one line and cannot steer a terminal;
    // everything else, UTF-8 included, is kept.
    static std::string oneLine(std::string_view text);
};

}  // namespace zelvaro
