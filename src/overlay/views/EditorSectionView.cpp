#include "overlay/views/EditorSectionView.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "overlay/views/SectionView.h"

namespace zelvaro {

namespace {

constexpr int circleDiameter = 150;
constexpr int buttonSize = 80;
constexpr int buttonMargin = 10;
constexpr double iconSize = 18;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// A plain circle in the selection colour, drawn over the number.
class CircleView : public QWidget {
  public:
    explicit CircleView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = SectionView::selectionColour();
        painter.setPen(QPen(withAlpha(colour, 0.5), 4));
        painter.setBrush(withAlpha(colour, 0.25));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

// A trash can in white, for themes without "user-trash".
QIcon drawnTrashIcon() {
    const int size = 36;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(7, 9), QPointF(29, 9));   // lid
    painter.drawLine(QPointF(14, 9), QPointF(15, 5));  // handle
    painter.drawLine(QPointF(15, 5), QPointF(21, 5));
    painter.drawLine(QPointF(21, 5), QPointF(22, 9));
    QPainterPath can;
    can.moveTo(10, 10);
    can.lineTo(12, 31);
    can.lineTo(24, 31);
    can.lineTo(26, 10);
    painter.drawPath(can);
    painter.drawLine(QPointF(15.5, 14), QPointF(16, 27));  // ribs
    painter.drawLine(QPointF(20.5, 14), QPointF(20, 27));
    return QIcon(pixmap);
}

}  // namespace

EditorSectionView::EditorSectionView(QWidget* parent) : QWidget(parent) {
    const QColor colour = SectionView::selectionColour();

    label_ = new QLabel(this);
    label_->setFont(SectionView::numberFont());
    label_->setAlignment(Qt::AlignCenter);
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, colour);
    label_->setPalette(labelPalette);
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);

    circleView_ = new CircleView(this);
    circleView_->setFixedSize(circleDiameter, circleDiameter);

    deleteButton_ = new QToolButton(this);
    QIcon icon = QIcon::fromTheme("user-trash");
    deleteButton_->setIcon(icon.isNull() ? drawnTrashIcon() : icon);
    deleteButton_->setIconSize(QSize(static_cast<int>(iconSize), static_cast<int>(iconSize)));
    deleteButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    deleteButton_->setToolTip("Delete");
    deleteButton_->setAccessibleName("Delete");
    deleteButton_->setAutoRaise(false);
    deleteButton_->setFixedSize(buttonSize, buttonSize);
    deleteButton_->setStyleSheet(QString("QToolButton { background-color: %1; border: none; "
                                         "border-radius: 8px; }")
                                     .arg(colour.name()));
    connect(deleteButton_, &QToolButton::clicked, this, [this] { deleteSection(); });

    layoutChildren();
}

void EditorSectionView::deleteSection() {
    if (onDelete) onDelete();
}

void EditorSectionView::layoutChildren() {
    label_->adjustSize();
    label_->move((width() - label_->width()) / 2, (height() - label_->height()) / 2);
    circleView_->move((width() - circleDiameter) / 2, (height() - circleDiameter) / 2);
    deleteButton_->move(width() - buttonMargin - buttonSize, buttonMargin);
    circleView_->raise();
    deleteButton_->raise();
}

QRegion EditorSectionView::outlineRegion() const {
    QRegion region(rect());
    region -= QRegion(rect().adjusted(3, 3, -3, -3));
    region += QRegion(circleView_->geometry(), QRegion::Ellipse);
    region += QRegion(deleteButton_->geometry());
    return region;
}

void EditorSectionView::setShaped(bool shaped) {
    shaped_ = shaped;
    if (shaped_) {
        setMask(outlineRegion());
    } else {
        clearMask();
    }
}

void EditorSectionView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = SectionView::selectionColour();
    const QRectF area(event->rect());
    painter.fillRect(area, withAlpha(colour, 0.1));
    // The path runs along the edges: the outer half of the line falls outside the view.
    QPainterPath path;
    path.addRoundedRect(area, 7, 7);
    painter.setPen(QPen(withAlpha(colour, 0.75), 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void EditorSectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
    if (shaped_) setMask(outlineRegion());
}

}  // namespace zelvaro
