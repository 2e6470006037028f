/*
 * Passes a notice to the current platform's notifier; without one the notice is dropped silently.
 */
#include "platform/UserNotifier.h"

#include "platform/Platform.h"

namespace zelvaro {

void UserNotifier::notifyUser(const std::string& summary, const std::string& body) {
    if (UserNotifier* notifier = Platform::current().notifier) notifier->notify(summary, body);
}

}  // namespace zelvaro
