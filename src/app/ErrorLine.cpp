/*
 * Writes a prefixed line; the explicit length lets unterminated views print.
 */
#include "app/ErrorLine.h"

#include <cstdio>

namespace zelvaro {

void printErrorLine(std::string_view line) {
    std::fprintf(stderr, "zelvaro: %.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

}  // namespace zelvaro
