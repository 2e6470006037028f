#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zelvaro {

// A screen's position in the screen list (0 is the primary) and a desktop identifier.
struct ScreenSpacePair {
    std::int64_t screen = 0;
    std::int64_t space = 0;
    bool operator==(const ScreenSpacePair&) const = default;
};

struct ScreenSpacePairHash {
    std::size_t operator()(const ScreenSpacePair& pair) const {
        std::size_t seed = std::hash<std::int64_t>{}(pair.screen);
        return seed ^ (std::hash<std::int64_t>{}(pair.space) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                       (seed >> 2));
    }
};

}  // namespace zelvaro
