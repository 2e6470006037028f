#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace zelvaro {

class NativeWindowLayer;

// What stands between Zelvaro and one kind of desktop: the services for other applications'
// windows (screens, pointer, window server, window events, global monitors, desktop spaces,
// session support, the active window) and, where the compositor draws Zelvaro's overlay,
// the windowing of it. The model, the engine, the overlay and the tray see only the services.
class DesktopBackend {
  public:
    virtual ~DesktopBackend() = default;

    // Fills the services this backend provides into `platform`, leaving the others as they
    // are.
    virtual void fill(Platform& platform) = 0;
    // Zelvaro's own windows when the compositor makes and draws them; none: Zelvaro makes
    // them itself with Qt.
    virtual Windowing* windowing() { return nullptr; }
    // Whether that windowing hosts Zelvaro's own Qt views, placing them where Qt cannot,
    // rather than the figures its compositor draws.
    virtual bool windowingHostsQtViews() const { return false; }
    // For the windows Zelvaro makes itself: whether a compositing manager draws their
    // translucency, and a handler called with each change of it.
    virtual bool compositorRunning() const = 0;
    virtual void onCompositorChange(std::function<void(bool running)> handler) = 0;
    // A handler called when a system tray that shows icons starts or ends; never called where
    // the backend cannot tell.
    virtual void onTrayHostChange(std::function<void(bool running)> handler) = 0;
    // What the Qt windowing asks beneath Qt for those windows (click-through, pictures kept
    // by the display server, badge windows); none: Qt does everything.
    virtual std::unique_ptr<NativeWindowLayer> nativeWindowLayer() = 0;
};

// One kind of desktop session, known before the Qt application exists: how Qt is set up for
// it and how its backend connects.
class DesktopSession {
  public:
    virtual ~DesktopSession() = default;

    // The display this Zelvaro runs on (one instance per display); empty when none is named.
    virtual std::string displayName() const = 0;
    // Before the Qt application: sets what Qt needs for Zelvaro's windows. One line when the
    // desktop does not answer and Zelvaro cannot start.
    virtual std::optional<std::string> prepareApplication() = 0;
    // With the Qt application: connects the backend; none, with `error` set to one line,
    // when that fails.
    virtual std::unique_ptr<DesktopBackend> connect(std::string& error) = 0;
};

}  // namespace zelvaro
