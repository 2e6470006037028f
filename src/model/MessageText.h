#pragma once

#include <string>
#include <string_view>

namespace zelvaro {

// Text from the user (layout names) or the system (paths) inside a one-line message.
class MessageText {
  public:
    // Control characters become escapes such as \n or \x01, so that the message stays on
    // one line; everything else, UTF-8 included, is kept.
    static std::string oneLine(std::string_view text);
};

}  // namespace zelvaro
