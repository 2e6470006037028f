#pragma once

#include <memory>

#include "platform/DesktopBackend.h"

namespace zelvaro {

// The session this process runs in, found from its environment: the one place that knows
// which desktop backends exist and picks one.
std::unique_ptr<DesktopSession> findDesktopSession();

}  // namespace zelvaro
