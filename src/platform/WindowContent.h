#pragma once

namespace zelvaro {

// What one of Zelvaro's own windows shows, made by the room that draws it and handed to the
// windowing layer with the window's settings. The seam never looks inside: each windowing
// hosts its own form of content (Qt widgets for QtWindowing), so a new view needs no change
// here. A window made without content draws nothing.
class WindowContent {
  public:
    virtual ~WindowContent() = default;
};

}  // namespace zelvaro
