/*
 * Draws a section's fill, border and number for editing and turns clicks, keys and focus changes
 * into callbacks; moving, resizing and deleting are left to whoever set them. layoutChildren is
 * the one place that positions the label, circle and delete button, and it runs from the
 * constructor, setNumber and resizeEvent. The optional window mask is derived from those
 * positions. There are two delete routes: the button calls the member onDelete, while the Delete
 * key prefers actions.onDelete.
 */
#include "overlay/views/EditorSectionView.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "overlay/views/SectionView.h"

namespace zelvaro {

namespace {

constexpr int circleDiameter = 150;
constexpr int buttonSize = 80;
constexpr int buttonMargin = 10;
// The button keeps clear of the strip along the edges that resizes the window.
constexpr int smallButtonMargin = 6;
constexpr int smallestButton = 12;
// The number's box keeps this share of the room it is given.
constexpr double labelShare = 0.8;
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
        // The pen is 4 wide and centred on the ellipse, so an inset of 2 keeps the whole stroke
        // inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
};

// A trash can in white, for themes without "user-trash".
QIcon drawnTrashIcon() {
    // Twice the 18 at which the button shows it, so the drawing has pixels enough for a 2x screen;
    // the coordinates below are on this grid of 36.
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
    // Presses on the number go through to the view, as they do on the circle.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);

    circleView_ = new CircleView(this);
    circleView_->setFixedSize(circleDiameter, circleDiameter);

    deleteButton_ = new QToolButton(this);
    QIcon icon = QIcon::fromTheme("user-trash");
    deleteButton_->setIcon(icon.isNull() ? drawnTrashIcon() : icon);
    deleteButton_->setIconSize(QSize(static_cast<int>(iconSize), static_cast<int>(iconSize)));
    deleteButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    deleteButton_->setToolTip(tr("Delete"));
    deleteButton_->setAccessibleName(tr("Delete"));
    deleteButton_->setAutoRaise(false);
    // Delete does what it does from the keyboard: Tab goes from section to section.
    deleteButton_->setFocusPolicy(Qt::NoFocus);
    deleteButton_->setFixedSize(buttonSize, buttonSize);
    deleteButton_->setStyleSheet(QString("QToolButton { background-color: %1; border: none; "
                                         "border-radius: 8px; }")
                                     .arg(colour.name()));
    connect(deleteButton_, &QToolButton::clicked, this, [this] { deleteSection(); });

    layoutChildren();
}

// A number with more digits may need a smaller font, hence the new layout. The mask can stay,
// since the label is not part of outlineRegion.
void EditorSectionView::setNumber(int number) {
    number_ = number;
    label_->setText(QString::number(number));
    setAccessibleName(tr("Section %1").arg(number));
    deleteButton_->setAccessibleName(tr("Delete section %1").arg(number));
    layoutChildren();
}

void EditorSectionView::deleteSection() {
    if (onDelete) onDelete();
}

void EditorSectionView::layoutChildren() {
    const int side = std::min(width(), height());
    // Full size while the button takes at most a third of the shorter side.
    const bool small = side < 3 * buttonSize;
    // A side of 300 gives the full 80 with margin 10, 120 gives 40 with margin 6, and 30 gives 12
    // rather than 10.
    const int button = small ? std::max(smallestButton, side / 3) : buttonSize;
    const int margin = small ? smallButtonMargin : buttonMargin;
    deleteButton_->setFixedSize(button, button);
    deleteButton_->setIconSize(
        QSize(std::min<int>(iconSize, button * 2 / 3), std::min<int>(iconSize, button * 2 / 3)));
    const QRect buttonRect(width() - margin - button, margin, button, button);
    deleteButton_->move(buttonRect.topLeft());

    // The number in the middle, unless it would run into the button: then in the room below.
    auto fitIn = [&](const QRect& room) {
        // Each call starts from the full 50 pixel font, so a second fit does not build on the
        // first one's result, and the number grows back when the view does.
        QFont fitted = SectionView::numberFont();
        QFontMetrics metrics(fitted);
        const QSize text(metrics.horizontalAdvance(label_->text()), metrics.height());
        // The cap of 1.0 means the font is only reduced, and max(1, ...) avoids dividing by zero
        // while the label is empty, as it is in the constructor. Text 60 high in a room of 40
        // gives 0.8 * 40 / 60, about 0.53, so the font becomes 26 pixels.
        const double scale = std::min({1.0, labelShare * room.width() / std::max(1, text.width()),
                                       labelShare * room.height() / std::max(1, text.height())});
        // A room with no height left makes the scale zero or negative, but Qt needs a pixel size
        // above zero.
        fitted.setPixelSize(std::max(1, static_cast<int>(fitted.pixelSize() * scale)));
        label_->setFont(fitted);
        label_->adjustSize();
        QRect box(QPoint(0, 0), label_->size());
        box.moveCenter(room.center());
        label_->setGeometry(box);
    };
    fitIn(rect());
    if (label_->geometry().intersects(buttonRect)) {
        // QRect's bottom is its last row, hence the + 1 and - 1. In a 120 by 120 view the button
        // covers rows 6 to 45, so the room below starts at 46 and is 74 high.
        fitIn(QRect(0, buttonRect.bottom() + 1, width(), height() - buttonRect.bottom() - 1));
    }
    // In a view smaller than 150 the offset turns negative and the circle is cut off at the edges.
    circleView_->move((width() - circleDiameter) / 2, (height() - circleDiameter) / 2);
    circleView_->raise();
    // Raised last, or the circle would tint the button where they overlap.
    deleteButton_->raise();
}

// Subtracting the inset rectangle leaves a frame 3 wide; the circle and button are added where
// layoutChildren last put them.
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

void EditorSectionView::setOpaque(bool opaque) {
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText,
                          opaque ? SectionView::numberColourOver(palette().color(QPalette::Window))
                                 : SectionView::selectionColour());
    label_->setPalette(labelPalette);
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
    if (hasFocus()) {
        // Inside the border, in the text colour, so that it shows on any fill beneath.
        QPainterPath ring;
        // The pen is 3 wide at an inset of 7, so the ring covers 5.5 to 8.5 from the edge, clear
        // of the 2.5 that the border's inner half takes.
        ring.addRoundedRect(QRectF(rect()).adjusted(7, 7, -7, -7), 5, 5);
        QPen pen(palette().color(QPalette::HighlightedText), 3, Qt::DashLine);
        painter.setPen(pen);
        painter.drawPath(ring);
    }
}

void EditorSectionView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
    if (actions.onFocused) actions.onFocused(number_);
}

void EditorSectionView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// With the callback set, Tab always leaves this window, as the button takes no focus. The second
// argument is true when going backwards, and returning true tells Qt that the focus change is
// dealt with.
bool EditorSectionView::focusNextPrevChild(bool next) {
    if (!actions.onFocusOut) return QWidget::focusNextPrevChild(next);
    actions.onFocusOut(number_, !next);
    return true;
}

void EditorSectionView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (actions.onSave) actions.onSave();
            return;
        case Qt::Key_Escape:
            if (actions.onCancel) actions.onCancel();
            return;
        case Qt::Key_Delete:
            // Just one of the two callbacks runs for a key press, so the section is not deleted
            // twice.
            if (actions.onDelete) {
                actions.onDelete(number_);
            } else {
                deleteSection();
            }
            return;
        default:
            break;
    }
    // The arrow becomes a unit direction, with down positive as in Qt's coordinates.
    int right = 0;
    int down = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            right = -1;
            break;
        case Qt::Key_Right:
            right = 1;
            break;
        case Qt::Key_Up:
            down = -1;
            break;
        case Qt::Key_Down:
            down = 1;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    // Left alone gives onMove(number_, -1, 0); Control+Shift+Left gives onResize(number_, -10, 0).
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier)) {
        if (actions.onResize) actions.onResize(number_, right * step, down * step);
    } else if (actions.onMove) {
        actions.onMove(number_, right * step, down * step);
    }
}

void EditorSectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
    // Has to follow layoutChildren, as the region reads the new places of the circle and button.
    if (shaped_) setMask(outlineRegion());
}

}  // namespace zelvaro
