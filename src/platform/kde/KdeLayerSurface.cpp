/*
 * Gives a widget's native window the layer shell settings of an overlay before it is first shown,
 * then moves it through its margins.
 */
#include "platform/kde/KdeLayerSurface.h"

#include <LayerShellQt/Window>
#include <QWidget>
#include <QWindow>

namespace zelvaro {

void makeLayerSurface(QWidget& widget, QScreen* screen, bool spansOutput, bool takesKeys) {
    // Qt gives the surface its role when the window is first shown.
    widget.winId();
    QWindow* window = widget.windowHandle();
    window->setScreen(screen);
    using LayerWindow = LayerShellQt::Window;
    LayerWindow* layer = LayerWindow::get(window);
    layer->setLayer(LayerWindow::LayerOverlay);
    LayerWindow::Anchors anchors = LayerWindow::AnchorTop;
    anchors |= LayerWindow::AnchorLeft;
    // Anchored to all four edges the surface stretches over the output; with top and left alone it
    // keeps its own size.
    if (spansOutput)
        anchors |= LayerWindow::Anchors(LayerWindow::AnchorBottom) | LayerWindow::AnchorRight;
    layer->setAnchors(anchors);
    // With -1 the compositor does not shift this surface to make room for zones that others
    // reserve.
    layer->setExclusiveZone(-1);
    layer->setKeyboardInteractivity(takesKeys ? LayerWindow::KeyboardInteractivityOnDemand
                                              : LayerWindow::KeyboardInteractivityNone);
    layer->setScope(QStringLiteral("zelvaro"));
    layer->setCloseOnDismissed(false);
}

void setLayerSurfaceMargins(QWidget& widget, const QMargins& margins) {
    // A widget without a native window has no surface to move, so the call does nothing.
    if (QWindow* window = widget.windowHandle())
        LayerShellQt::Window::get(window)->setMargins(margins);
}

}  // namespace zelvaro
