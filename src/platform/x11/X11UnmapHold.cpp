/*
 * Delays window unmaps until an awaited client has been configured or a deadline passes.
 * placementSent names the client and starts the timer, and unmap queues its requests while one is
 * awaited. A configure of that client or the timeout leads to release, which sends the queue and
 * ends the wait.
 */
#include "platform/x11/X11UnmapHold.h"

#include <QTimer>
#include <algorithm>

#include "platform/x11/X11OwnWindows.h"

namespace zelvaro {

X11UnmapHold::X11UnmapHold() : deadline_(std::make_unique<QTimer>()) {
    deadline_->setSingleShot(true);
    deadline_->setTimerType(Qt::PreciseTimer);
    QObject::connect(deadline_.get(), &QTimer::timeout, deadline_.get(), [this] { release(); });
}

// Held unmaps are dropped: their windows go with the program.
X11UnmapHold::~X11UnmapHold() = default;

void X11UnmapHold::placementSent(xcb_window_t client) {
    // A newer placement replaces the awaited client and restarts the deadline; unmaps already held
    // wait on with it.
    awaited_ = client;
    deadline_->start(longest);
}

void X11UnmapHold::configured(xcb_window_t client) {
    if (awaited_ == client) release();
}

void X11UnmapHold::unmap(xcb_connection_t* connection, std::uint32_t window,
                         std::uint32_t companion) {
    if (!connection) return;
    if (awaited_) {
        // Dropping an earlier entry first keeps each window in the queue at most once, with its
        // latest companion.
        cancel(window);
        held_.push_back({connection, window, companion});
        return;
    }
    X11OwnWindows::unmap(connection, window, companion);
}

void X11UnmapHold::cancel(std::uint32_t window) {
    std::erase_if(held_, [window](const Held& held) { return held.window == window; });
}

void X11UnmapHold::release() {
    awaited_.reset();
    deadline_->stop();
    // One flush for all of them: the server takes them in one go.
    std::vector<xcb_connection_t*> flushed;
    for (const Held& held : held_) {
        if (held.companion) xcb_unmap_window(held.connection, held.companion);
        xcb_unmap_window(held.connection, held.window);
        if (std::find(flushed.begin(), flushed.end(), held.connection) == flushed.end()) {
            flushed.push_back(held.connection);
        }
    }
    held_.clear();
    for (xcb_connection_t* connection : flushed) xcb_flush(connection);
}

}  // namespace zelvaro
