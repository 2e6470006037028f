#pragma once

#include <QWidget>
#include <functional>
#include <utility>

#include "platform/WindowContent.h"
#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

// A window's content in the form QtWindowing hosts: a maker of the top-level widget, called
// when the window is first needed, since most layouts' windows are never shown.
class QtWindowContent final : public WindowContent {
  public:
    // Makes the widget, which the window then owns. `composited` tells whether a compositor
    // runs; without one nothing can be translucent, so the widget shapes itself to what it
    // draws. `native` is the windowing's native window layer, null for none.
    using Maker = std::function<QWidget*(bool composited, NativeWindowLayer* native)>;

    explicit QtWindowContent(Maker maker) : maker_(std::move(maker)) {}

    QWidget* makeWidget(bool composited, NativeWindowLayer* native = nullptr) const {
        return maker_(composited, native);
    }

  private:
    Maker maker_;
};

}  // namespace zelvaro
