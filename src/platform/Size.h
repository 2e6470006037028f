/*
 * A width and height pair, zero by default and compared exactly.
 */
#pragma once

namespace zelvaro {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

}  // namespace zelvaro
