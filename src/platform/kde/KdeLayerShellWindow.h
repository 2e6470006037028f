#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

#include "platform/PlatformWindow.h"
#include "platform/WindowContent.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

class KdeLayerShellWindowing;
class QtWindowContent;

// One of Zelvaro's windows on KWin's overlay layer, showing the view the overlay made, on the
// output that holds its centre. A window that stays where Zelvaro puts it (a section of the
// drag overlay) is a translucent surface of its own size, anchored to the output's top-left
// corner with margins for its place; it takes no input and no keyboard. A window the user
// moves (the editor's sections and bar) is a child of its output's stage, the one surface
// that holds them all, and gets the keyboard when clicked. A window without content is never
// made on screen: it only holds a place, a level and a shown state.
class KdeLayerShellWindow : public QObject, public PlatformWindow {
    Q_OBJECT
  public:
    KdeLayerShellWindow(const WindowSettings& settings, std::unique_ptr<WindowContent> content,
                        KdeLayerShellWindowing& windowing);
    ~KdeLayerShellWindow() override;

    // The view, made from the content on first use; none without content or after close.
    QWidget* widget();
    const WindowSettings& settings() const { return settings_; }
    long frontSequence() const { return frontSequence_; }

    void show() override;
    void hide() override;
    void setFrame(const Frame& frame) override;
    Frame frame() const override { return frame_; }
    void setStackingLevel(int level) override;
    int stackingLevel() const override { return level_; }
    bool isVisible() const override;
    void center() override;
    // Attached windows are Zelvaro's own above a layout window that draws nothing: the
    // levels alone stack them.
    void attachAbove(PlatformWindow&) override {}
    void close() override;
    void setPlacementAdjuster(PlacementAdjuster adjuster) override {
        adjuster_ = std::move(adjuster);
    }

  protected:
    // Moves the window by its background and resizes it by its edges where its settings ask
    // for that: no window manager moves a layer surface.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class KdeLayerShellWindowing;
    // Moved by the user: the window lies on its output's stage.
    bool userPlaced() const { return settings_.movableByBackground || !settings_.borderless; }
    void makeWidget();
    // Places the view on `rect` (Qt's global coordinates), on the output that holds its
    // centre.
    void place(const QRect& rect);
    // Takes the window's own surface off screen and puts it on again, at the top of its layer.
    void remap();
    // The stage's arrangement after a change of this window.
    void arrangeStage();
    Qt::Edges edgesAt(const QPoint& pos) const;

    WindowSettings settings_;
    std::unique_ptr<WindowContent> content_;
    const QtWindowContent* qtContent_;
    KdeLayerShellWindowing& windowing_;
    Frame frame_;
    QRect rect_;
    int level_;
    long frontSequence_ = 0;
    bool shown_ = false;
    bool closed_ = false;
    // The view; and the window's own surface, the view itself, for a window that is not on a
    // stage.
    QPointer<QWidget> widget_;
    QPointer<QWidget> surface_;
    PlacementAdjuster adjuster_;
    bool dragging_ = false;
    Qt::Edges dragEdges_;
    QPoint dragStart_;
    QRect dragStartRect_;
};

}  // namespace zelvaro
