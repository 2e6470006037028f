/*
 * Keeps a window's frame and visibility and asks the windowing for a relay when something drawn
 * has changed. A window registers itself on construction and unregisters on destruction. One
 * without a figure is registered too but never asks for a relay.
 */
#include "platform/gnome/GnomeDrawnWindow.h"

#include "platform/gnome/GnomeWindowing.h"

namespace zelvaro {

GnomeDrawnWindow::GnomeDrawnWindow(const WindowSettings& settings, GnomeWindowing& windowing,
                                   std::unique_ptr<SectionFigure> figure)
    : windowing_(windowing),
      frame_(settings.contentRect),
      level_(settings.level),
      figure_(std::move(figure)) {
    windowing_.add(this);
    if (figure_) {
        figure_->onChange([this] {
            if (isVisible()) changed();
        });
    }
}

GnomeDrawnWindow::~GnomeDrawnWindow() {
    // The figure's state may outlive the window: it must not call back into it.
    if (figure_) figure_->onChange(nullptr);
    const bool wasShown = isVisible() && figure_;
    // Unregistered before the relay is requested, so that the relay does not find a window that is
    // being destroyed.
    windowing_.remove(this);
    if (wasShown) windowing_.relaySoon();
}

void GnomeDrawnWindow::changed() {
    if (figure_) windowing_.relaySoon();
}

void GnomeDrawnWindow::show() {
    if (closed_ || visible_) return;
    visible_ = true;
    changed();
}

void GnomeDrawnWindow::hide() {
    if (!visible_) return;
    visible_ = false;
    changed();
}

void GnomeDrawnWindow::setFrame(const Frame& frame) {
    if (frame == frame_) return;
    frame_ = frame;
    // A hidden window only stores the new frame; show asks for the relay later.
    if (isVisible()) changed();
}

void GnomeDrawnWindow::close() {
    if (closed_) return;
    // Read before closed_ is set, because isVisible is false from then on.
    const bool wasShown = isVisible();
    closed_ = true;
    if (wasShown) changed();
}

}  // namespace zelvaro
