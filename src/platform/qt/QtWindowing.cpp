#include "platform/qt/QtWindowing.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/qt/QtPlatformWindow.h"

namespace zelvaro {

QtWindowing::QtWindowing(std::unique_ptr<NativeWindowLayer> native)
    : native_(std::move(native)), screenWatch_(std::make_unique<QObject>()) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, screenWatch_.get(),
                     [this] { followPrimaryScreen(); });
    followPrimaryScreen();
}

QtWindowing::~QtWindowing() = default;

void QtWindowing::followPrimaryScreen() {
    QObject::disconnect(primaryGeometry_);
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return;
    primaryGeometry_ =
        QObject::connect(primary, &QScreen::geometryChanged, screenWatch_.get(), [this] {
            for (auto* window : windows_) window->followPrimaryMonitor();
        });
    for (auto* window : windows_) window->followPrimaryMonitor();
}

std::unique_ptr<PlatformWindow> QtWindowing::createWindow(const WindowSettings& settings,
                                                          std::unique_ptr<WindowContent> content) {
    return std::make_unique<QtPlatformWindow>(settings, std::move(content), *this);
}

void QtWindowing::remove(QtPlatformWindow* window) { std::erase(windows_, window); }

void QtWindowing::setCompositorRunning(bool running) {
    compositorRunning_ = running;
    bool remade = false;
    for (auto* window : windows_) remade = window->remake(running) || remade;
    if (remade) restack();
}

bool QtWindowing::compositorRunning() const {
    if (compositorRunning_) return *compositorRunning_;
    return native_ && native_->compositorRunning();
}

void QtWindowing::restack(QtPlatformWindow* fronted) {
    std::vector<QtPlatformWindow*> shown;
    for (auto* window : windows_) {
        // A window without content has no native window to raise.
        if (window->isVisible() && window->widget_) shown.push_back(window);
    }
    auto depth = [](const QtPlatformWindow* window) {
        int d = 0;
        for (auto* p = window->parentWindow(); p && d < 8; p = p->parentWindow()) ++d;
        return d;
    };
    std::stable_sort(shown.begin(), shown.end(), [&](const auto* a, const auto* b) {
        if (a->stackingLevel() != b->stackingLevel())
            return a->stackingLevel() < b->stackingLevel();
        if (depth(a) != depth(b)) return depth(a) < depth(b);
        return a->frontSequence() < b->frontSequence();
    });
    auto first = shown.begin();
    if (fronted) {
        first = std::find(shown.begin(), shown.end(), fronted);
        if (first == shown.end()) first = shown.begin();
    }
    for (auto it = first; it != shown.end(); ++it) (*it)->widget()->raise();
}

}  // namespace zelvaro
