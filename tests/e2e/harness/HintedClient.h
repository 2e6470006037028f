#pragma once

// Client windows made on the test desktop's own connection, for size hints no program at
// hand sets (a large minimum, an aspect).

#include <cstdint>
#include <vector>

#include "e2e/harness/TestDesktop.h"

namespace zelvaro::e2e {

// WM_NORMAL_HINTS flags.
inline constexpr std::uint32_t pMinSize = 1u << 4;
inline constexpr std::uint32_t pAspect = 1u << 7;

// WM_NORMAL_HINTS (eighteen values) with a position and size given by the program, and
// `flags` besides; the caller fills in what those flags name.
std::vector<std::uint32_t> sizeHints(std::uint32_t flags, const Rect& rect);

// A client window with these hints, once the window manager has framed and mapped it; an
// empty window when it did not.
TestWindow hintedClient(TestDesktop& desktop, const Rect& rect,
                        const std::vector<std::uint32_t>& normalHints);

}  // namespace zelvaro::e2e
