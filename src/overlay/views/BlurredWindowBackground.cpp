/*
 * Paints the rounded panel behind the editor bar's buttons. One outline serves both the painting
 * and the window shape that EditorBarView cuts from it, so the two keep the same corners.
 */
#include "overlay/views/BlurredWindowBackground.h"

#include <QPainter>

namespace zelvaro {

BlurredWindowBackground::BlurredWindowBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BlurredWindowBackground::setTranslucent(bool translucent) {
    translucent_ = translucent;
    update();
}

QColor BlurredWindowBackground::fillColour() const {
    // Alpha 200 of 255 lets about a fifth of the backdrop through.
    return translucent_ ? QColor(30, 30, 30, 200) : QColor(45, 45, 45);
}

QPainterPath BlurredWindowBackground::outline() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return path;
}

void BlurredWindowBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), fillColour());
}

}  // namespace zelvaro
