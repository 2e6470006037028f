/*
 * Builds the editor's row of buttons over a rounded panel and turns clicks and keys into the
 * callbacks in actions_, any of which may be empty. The constructor creates the panel before the
 * row so that it stays underneath, and placeChildren sets the geometry of both on each resize.
 * Without a compositor, placeChildren and showEvent also call reshape, which cuts the window down
 * to the panel; with one, showEvent asks the native layer for blur instead.
 */
#include "overlay/views/EditorBarView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <utility>

#include "overlay/views/BlurredWindowBackground.h"

namespace zelvaro {

namespace {

constexpr int iconSize = 18;

// Coordinates are shares of the size, so each icon size is drawn afresh instead of scaled. The pen
// is a ninth of the size: 2 pixels at 18. A name other than the two tested gets the cross.
QPixmap drawnPixmap(const QString& name, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, size / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double s = size;
    if (name == "list-add") {
        painter.drawLine(QPointF(s * 0.5, s * 0.18), QPointF(s * 0.5, s * 0.82));
        painter.drawLine(QPointF(s * 0.18, s * 0.5), QPointF(s * 0.82, s * 0.5));
    } else if (name == "document-save") {
        const QPointF check[] = {{s * 0.18, s * 0.52}, {s * 0.42, s * 0.76}, {s * 0.84, s * 0.26}};
        painter.drawPolyline(check, 3);
    } else {
        painter.drawLine(QPointF(s * 0.24, s * 0.24), QPointF(s * 0.76, s * 0.76));
        painter.drawLine(QPointF(s * 0.76, s * 0.24), QPointF(s * 0.24, s * 0.76));
    }
    return pixmap;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    line->setStyleSheet("background-color: rgba(255, 255, 255, 70); border: none;");
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

}  // namespace

QIcon EditorBarView::drawnIcon(const QString& themeName) {
    QIcon icon;
    for (int size : {16, 18, 24, 32, 48}) icon.addPixmap(drawnPixmap(themeName, size));
    return icon;
}

QIcon EditorBarView::icon(const QString& themeName) {
    return QIcon::fromTheme(themeName, drawnIcon(themeName));
}

// The bar does not own native and uses it again at later shows, so it must outlive the bar.
EditorBarView::EditorBarView(EditorActions actions, bool composited, NativeWindowLayer* native,
                             QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), composited_(composited), native_(native) {
    setAccessibleName(tr("Section Editor"));
    background_ = new BlurredWindowBackground(this);
    background_->setTranslucent(composited_);

    row_ = new QWidget(this);
    row_->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(panelInset, 0, panelInset, 0);
    layout->addStretch(1);
    newSection_ = makeButton(tr("New Section"), "list-add", [this] {
        if (actions_.onNewSection) actions_.onNewSection();
    });
    layout->addWidget(newSection_);
    layout->addWidget(divider());
    save_ = makeButton(tr("Save"), "document-save", [this] {
        if (actions_.onSave) actions_.onSave();
    });
    layout->addWidget(save_);
    layout->addWidget(divider());
    cancel_ = makeButton(tr("Cancel"), "window-close", [this] {
        if (actions_.onCancel) actions_.onCancel();
    });
    layout->addWidget(cancel_);
    layout->addStretch(1);

    resize(400, 100);
    // A resize before the first show sends no event yet, so the children are placed by hand.
    placeChildren();
}

// The button starts without a parent; adding it to the row's layout gives it one. The action is
// called unchecked, so it must not be empty: the lambdas passed in test the callbacks themselves.
QToolButton* EditorBarView::makeButton(const QString& text, const QString& iconName,
                                       std::function<void()> action) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setAccessibleName(text);
    button->setIcon(icon(iconName));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Tab reaches it, a click does not take the focus: Return saves whichever button has it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    button->setStyleSheet(
        "QToolButton { color: white; border: none; border-radius: 6px; padding: 0 8px; }"
        "QToolButton:hover { background-color: rgba(255, 255, 255, 30); }"
        "QToolButton:pressed { background-color: rgba(255, 255, 255, 60); }"
        "QToolButton:focus { border: 2px solid rgba(255, 255, 255, 170); }");
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

void EditorBarView::placeChildren() {
    // At 400 by 100 the row is 50 high from y 25, and the panel spans x 7 to 393.
    const QRect rowRect(0, (height() - rowHeight) / 2, width(), rowHeight);
    row_->setGeometry(rowRect);
    background_->setGeometry(rowRect.adjusted(panelInset, 0, -panelInset, 0));
    if (!composited_) reshape();
}

void EditorBarView::reshape() {
    // Nothing can be translucent: show the panel and nothing of the window around it. Cut
    // at the device's pixels where the native layer can, so the corners stay fine at 2x.
    const QPainterPath outline = background_->outline().translated(background_->pos());
    // Unlike winId, internalWinId does not create the native window. In the constructor it is
    // still 0, so Qt's mask serves until showEvent comes here again.
    if (native_ && isWindow() && internalWinId() != 0) {
        // Qt's own mask first out of the way: clearing it later would undo the shape.
        if (!mask().isEmpty()) clearMask();
        // If the native layer declines, Qt's mask takes over, with the outline rounded to whole
        // points.
        if (native_->setShape(*this, outline)) return;
    }
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void EditorBarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void EditorBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!composited_) reshape();
    if (composited_ && native_ && isWindow())
        native_->setBlurBehind(*this, background_->geometry());
}

bool EditorBarView::focusNextPrevChild(bool next) {
    // Past the row's ends the focus leaves for the sections, whose windows are not this one's.
    QWidget* edge = next ? static_cast<QWidget*>(cancel_) : static_cast<QWidget*>(newSection_);
    // Leaves from the last button in the direction of travel, or when no button has the focus. Tab
    // on Cancel calls onFocusOut(0, false), Shift+Tab on New Section onFocusOut(0, true); the 0
    // stands where a section passes its number.
    if (actions_.onFocusOut && (edge->hasFocus() || !focusWidget() || focusWidget() == this)) {
        actions_.onFocusOut(0, !next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

// Keys the focused button ignores climb to here through its parents. Return and Escape count as
// handled even when their callback is empty.
void EditorBarView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (actions_.onSave) actions_.onSave();
            return;
        case Qt::Key_Escape:
            if (actions_.onCancel) actions_.onCancel();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace zelvaro
