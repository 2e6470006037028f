#pragma once

#include <cstdint>
#include <memory>

#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

class GnomeShellLink;

// Beneath Qt on GNOME, where Qt runs on Wayland and can neither place its windows nor tell
// where the pointer is on the screen: the shell's extension does both for the editor's
// windows. Each window is named to the extension by a serial at the end of its title
// (" #serial"), which, with Zelvaro's pid, is how the extension tells it from any other.
class GnomeNativeWindowLayer final : public NativeWindowLayer {
  public:
    explicit GnomeNativeWindowLayer(GnomeShellLink& link) : link_(link) {}

    // Every GNOME session composites.
    bool compositorRunning() const override { return true; }
    // Qt gives a click-through Wayland window an empty input region itself.
    void clearInputShape(QWidget&) override {}
    bool map(QWidget&) override { return false; }
    bool unmap(QWidget&) override { return false; }
    void repaintBackground(QWidget&) override {}
    void setBlurBehind(QWidget&, const QRect&) override {}
    std::unique_ptr<Pictures> pictures(QWidget&, const Look&) override { return nullptr; }

    bool placesWindows() const override { return true; }
    void placeWindow(QWidget& window, const QRect& rect, int level) override;
    bool readsPointer() const override { return true; }
    void readPointer(PointerRead done) override;
    std::optional<QRect> areaUnderPointer() override;

  private:
    // The window's serial, given (and put in its title) at its first placement.
    std::uint32_t serialOf(QWidget& window);

    GnomeShellLink& link_;
    std::uint32_t lastSerial_ = 0;
    // Held by the reads still out, which the link may answer after the layer is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zelvaro
