#include "overlay/views/BlurredWindowBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace zelvaro {

BlurredWindowBackground::BlurredWindowBackground(Material material, BlendingMode blendingMode,
                                                 QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void BlurredWindowBackground::setMaterial(Material material) {
    material_ = material;
    update();
}

void BlurredWindowBackground::setBlendingMode(BlendingMode blendingMode) {
    blendingMode_ = blendingMode;
    update();
}

void BlurredWindowBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, QColor(30, 30, 30, 200));
}

}  // namespace zelvaro
