#pragma once

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Windowing.h"
#include "platform/qt/NativeWindowLayer.h"

namespace zelvaro {

class QtPlatformWindow;

// Makes Zelvaro's own windows with Qt Widgets; needs a QApplication. Keeps them above other
// applications' windows in level order, since the window manager does not stack them. What
// Qt does not do for them it asks of the native window layer it is given, if any.
class QtWindowing : public Windowing {
  public:
    // With a Qt application, follows its primary screen (see followPrimaryScreen).
    explicit QtWindowing(std::unique_ptr<NativeWindowLayer> native = nullptr);
    ~QtWindowing() override;
    QtWindowing(const QtWindowing&) = delete;
    QtWindowing& operator=(const QtWindowing&) = delete;

    std::unique_ptr<PlatformWindow> createWindow(const WindowSettings& settings,
                                                 std::unique_ptr<WindowContent> content) override;

    // Raises the shown windows, lowest level first, and within a level in the order they
    // were ordered front; a child comes after its parent. With `fronted`, the window just
    // ordered front, only it and the windows that belong above it are raised: the others
    // already are in order, and raising every window for every one shown made showing a
    // layout quadratic in its sections.
    void restack(QtPlatformWindow* fronted = nullptr);
    const std::vector<QtPlatformWindow*>& windows() const { return windows_; }
    // Null when there is none.
    NativeWindowLayer* native() const { return native_.get(); }

    // Whether a compositing manager runs, as the program follows it. A change remakes the
    // windows made for the other case: a translucent window left without its compositor
    // paints its clear parts black, and a shaped one under a compositor shows no fill.
    // Until told, each window asks the native window layer when it is first needed.
    void setCompositorRunning(bool running);
    bool compositorRunning() const;

  private:
    // Frames are measured from the primary monitor, and Qt learns of a new geometry on its own
    // connection, before or after the program's screen source announces it: whichever comes
    // later, the windows are placed by the geometry that holds then.
    void followPrimaryScreen();

    friend class QtPlatformWindow;
    void add(QtPlatformWindow* window) { windows_.push_back(window); }
    void remove(QtPlatformWindow* window);
    long nextFrontSequence() { return ++frontCounter_; }

    std::unique_ptr<NativeWindowLayer> native_;
    std::vector<QtPlatformWindow*> windows_;
    long frontCounter_ = 0;
    std::optional<bool> compositorRunning_;
    // Owns the connections to Qt's screens, which end with it.
    std::unique_ptr<QObject> screenWatch_;
    QMetaObject::Connection primaryGeometry_;
};

}  // namespace zelvaro
