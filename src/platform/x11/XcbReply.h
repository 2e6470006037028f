#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zelvaro {

// xcb hands out replies and errors allocated with malloc; these own them.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <class T>
using XcbReply = std::unique_ptr<T, XcbFree>;

using XcbError = XcbReply<xcb_generic_error_t>;
using XcbEvent = XcbReply<xcb_generic_event_t>;

// X error code of a failed request (3 is BadWindow); 0 when the request succeeded.
inline int errorCodeOf(const XcbError& error) { return error ? error->error_code : 0; }

}  // namespace zelvaro
