#pragma once

#include <functional>
#include <string>

#include "platform/Geometry.h"

namespace zelvaro {

// What one of Zelvaro's own windows shows. The windowing layer draws each kind.
enum class WindowContent { none, sectionView, editorSectionView, editorBar };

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
    bool hasShadow = false;
    WindowContent content = WindowContent::none;
    int sectionNumber = 0;           // sectionView and editorSectionView
    std::function<void()> onDelete;  // editorSectionView's delete button
};

}  // namespace zelvaro
