#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <string>

#include "platform/DesktopBackend.h"

namespace zelvaro {

class KdeWindowRegistry;
class KdeScriptChannel;
class KdeScriptLoader;
class KdeKeyState;
class KdeWindowServices;
class KdeDesktopServices;

// The desktop services of KWin 6 (Plasma on Wayland): Zelvaro's KWin script reports windows,
// drags and outputs and places windows; the key state protocol gives the modifiers. Needs a
// QCoreApplication and a session-bus connection that owns (or will own) Zelvaro's bus name.
class KdeBackend : public DesktopBackend {
  public:
    KdeBackend(const QDBusConnection& connection, QString mainScriptFile);
    ~KdeBackend() override;
    KdeBackend(const KdeBackend&) = delete;
    KdeBackend& operator=(const KdeBackend&) = delete;

    // Exports the script's object and loads the script; false, with `error` set to one line,
    // when KWin is not there or refuses it. Without the key state the backend still works and
    // says so once in `keyStateError`.
    bool connect(std::string& error);
    const std::string& keyStateError() const { return keyStateError_; }

    void fill(Platform& platform) override;
    // KWin composites every window.
    bool compositorRunning() const override { return true; }
    void onCompositorChange(std::function<void(bool running)>) override {}
    void onTrayHostChange(std::function<void(bool running)>) override {}
    // None: Qt does everything for Zelvaro's own windows where they are not layer surfaces.
    std::unique_ptr<NativeWindowLayer> nativeWindowLayer() override;
    // Zelvaro's windows as layer-shell surfaces (made at the first call, which needs the
    // QApplication); none where that cannot be, said once.
    Windowing* windowing() override;
    bool windowingHostsQtViews() const override { return true; }

    KdeWindowRegistry& registry() { return *registry_; }
    KdeScriptChannel& channel() { return *channel_; }
    KdeScriptLoader& loader() { return *loader_; }
    KdeWindowServices& windowServices() { return *windows_; }
    KdeDesktopServices& desktopServices() { return *desktop_; }

  private:
    std::unique_ptr<KdeWindowRegistry> registry_;
    std::unique_ptr<KdeScriptChannel> channel_;
    std::unique_ptr<KdeScriptLoader> loader_;
    std::unique_ptr<KdeKeyState> keys_;
    std::unique_ptr<KdeWindowServices> windows_;
    std::unique_ptr<KdeDesktopServices> desktop_;
    std::string keyStateError_;
    std::unique_ptr<Windowing> windowing_;
    bool windowingMade_ = false;
};

}  // namespace zelvaro
