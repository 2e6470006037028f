#pragma once

#include <QWidget>
#include <functional>
#include <utility>

#include "platform/WindowContent.h"

namespace zelvaro {

// A window's content in the form QtWindowing hosts: a maker of the top-level widget, called
// when the window is first needed, since most layouts' windows are never shown.
class QtWindowContent final : public WindowContent {
  public:
    // Makes the widget, which the window then owns. `composited` tells whether a compositor
    // runs; without one nothing can be translucent, so the widget shapes itself to what it
    // draws.
    using Maker = std::function<QWidget*(bool composited)>;

    explicit QtWindowContent(Maker maker) : maker_(std::move(maker)) {}

    QWidget* makeWidget(bool composited) const { return maker_(composited); }

  private:
    Maker maker_;
};

}  // namespace zelvaro
