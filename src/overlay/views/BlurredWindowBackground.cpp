#include "overlay/views/BlurredWindowBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace zelvaro {

BlurredWindowBackground::BlurredWindowBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void BlurredWindowBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, QColor(30, 30, 30, 200));
}

}  // namespace zelvaro
