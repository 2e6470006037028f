#pragma once

#include <string>

#include "platform/Geometry.h"

namespace zelvaro {

// Levels of Zelvaro's windows, lowest first; all above normal windows.
inline constexpr int sectionOverlayLevel = 23;
inline constexpr int sectionEditorLevel = 24;
inline constexpr int layoutWindowLevel = 25;
inline constexpr int editorBarLevel = 26;

struct WindowSettings {
    Frame contentRect;  // global coordinates
    std::string title;
    int level = layoutWindowLevel;
    bool borderless = true;  // false: resizable, no title bar
    bool ignoresMouseEvents = false;
    bool movableByBackground = false;
    // Takes the keyboard focus when clicked, for its keys (the editor's Return and Escape).
    bool acceptsKeys = false;
};

}  // namespace zelvaro
