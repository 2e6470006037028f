#pragma once

#include <QMargins>

class QScreen;
class QWidget;

namespace zelvaro {

// Makes the top-level `widget` a layer surface of KWin's overlay layer on `screen`, before it
// is first shown: anchored to the output's top-left corner (placed by margins), or spanning
// the whole output; given the keyboard when clicked, or never. Placed from the output's own
// corner, whatever panels reserve.
void makeLayerSurface(QWidget& widget, QScreen* screen, bool spansOutput, bool takesKeys);
// The surface's distance from its output's top-left corner.
void setLayerSurfaceMargins(QWidget& widget, const QMargins& margins);

}  // namespace zelvaro
