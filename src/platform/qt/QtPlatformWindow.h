#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/PlatformWindow.h"
#include "platform/WindowContent.h"
#include "platform/WindowSettings.h"

namespace zelvaro {

class QtWindowContent;
class QtWindowing;

// One of Zelvaro's own windows as a frameless, override-redirect Qt window: the window
// manager neither frames, focuses, lists nor stacks it, so QtWindowing raises its windows in
// level order. Click-through windows get an empty input shape. With a compositor the window
// is translucent; without one it is shaped to what it draws, so nothing beneath is hidden.
// A window without content draws nothing and is never made on screen: it only holds the
// place, level and shown state that the windows attached above it are stacked by.
class QtPlatformWindow : public QObject, public PlatformWindow {
    Q_OBJECT
  public:
    // Content that is not a QtWindowContent is drawn as none.
    QtPlatformWindow(const WindowSettings& settings, std::unique_ptr<WindowContent> content,
                     QtWindowing& windowing);
    ~QtPlatformWindow() override;

    // The top-level widget, which is also the content view; made from the content on first
    // use, since most layouts' windows are never shown (none after close, none for a window
    // without content).
    QWidget* widget();
    const WindowSettings& settings() const { return settings_; }
    // Whether the widget was made for a running compositor (false before it is made).
    bool isComposited() const { return composited_; }
    long frontSequence() const { return frontSequence_; }
    const QtPlatformWindow* parentWindow() const { return parent_; }

    void show() override;
    void hide() override;
    void setFrame(const Frame& frame) override;
    Frame frame() const override;
    void setStackingLevel(int level) override;
    int stackingLevel() const override { return level_; }
    bool isVisible() const override;
    void center() override;
    void attachAbove(PlatformWindow& parent) override;
    void close() override;
    void takeFocus(FocusEntry entry) override;
    void setInputArea(const std::optional<Frame>& area) override;
    void setPlacementAdjuster(PlacementAdjuster adjuster) override;
    // A click-through window is made and shown by Qt once, off every screen, and taken off
    // at once: its first show is then as quick as the later ones. Others are left as they are.
    void prepare() override;

  protected:
    // Moves the window by its background and resizes it by its edges, with the cursor showing
    // which, where its settings ask for that; the window manager cannot, since it does not
    // manage the window. Each step goes through the placement adjuster.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void makeWidget();
    // Remakes a widget made for the other compositor state, on screen again if it was shown;
    // true when it did. Called by QtWindowing, which restacks afterwards.
    bool remake(bool composited);
    // Places the window again where its frame lies now that the primary monitor, from which
    // global coordinates are measured, has another geometry; a window the user moved since
    // stays where it is. Called by QtWindowing.
    void followPrimaryMonitor();
    friend class QtWindowing;
    void applyShapes();
    void applyInputArea();
    void place(const QRect& rect);
    // Asks the native layer to put the window where it was last placed, where Qt cannot.
    void placeNatively();
    bool placedNatively() const;
    // The window's rectangle in Qt's coordinates: where it was placed, where the native
    // layer places it; else where Qt has it.
    QRect geometryNow() const;
    // One step of the user's drag with the pointer at `global` (Qt's coordinates).
    void dragTo(const QPoint& global, Qt::KeyboardModifiers modifiers);
    // Where Qt's events lack the pointer's place on the screen, the native layer is asked
    // for it, one read at a time; a move meanwhile asks again when the read is answered.
    void readPointerForDrag();
    // The edges a press at `pos` (widget coordinates) would resize; none moves the window.
    Qt::Edges edgesAt(const QPoint& pos) const;

    WindowSettings settings_;
    std::unique_ptr<WindowContent> content_;
    const QtWindowContent* qtContent_;
    QtWindowing& windowing_;
    bool composited_ = false;
    QPointer<QWidget> widget_;
    int level_;
    long frontSequence_ = 0;
    QtPlatformWindow* parent_ = nullptr;
    bool closed_ = false;
    // Shown, for a window without content.
    bool placeHolderShown_ = false;
    // A click-through window on X11 is shown by Qt once and then mapped and unmapped
    // directly, while Qt goes on taking it for shown: its later shows wait for nothing.
    bool mapsDirectly() const;
    void setUnmappedDirectly(bool unmapped);
    bool unmappedDirectly_ = false;
    // prepare() was asked for: a widget remade for a compositor change is prepared again.
    bool prepared_ = false;
    // A compositor paints a window once it reads damage after the window's map, and damage
    // it had not read yet when the window was unmapped swallows the map's own: xcompmgr then
    // left a section mapped and off screen until it next changed (a highlight changing just
    // before a hide and a show). A click-through window is painted again from its
    // background shortly after each map, when the compositor has caught up.
    void repaintForCompositor();
    long maps_ = 0;
    // The frame last asked for and where it landed in Qt coordinates: the frame is given back
    // exactly while the window has not been moved since.
    Frame lastFrame_;
    QRect lastRect_;
    // The rectangle last given to the widget, by a placement or a drag.
    QRect placedRect_;
    // A drag in progress.
    bool dragging_ = false;
    Qt::Edges dragEdges_;
    QPoint dragStart_;
    QRect dragStartGeometry_;
    bool pointerReadPending_ = false;
    bool movedSinceRead_ = false;
    // Counts drags, so that a read answered after its drag ended, or after another began,
    // is known as such.
    long drags_ = 0;
    // The release came while the last read of the drag was still out: its answer ends it.
    bool releasePending_ = false;
    PlacementAdjuster adjuster_;
    std::optional<Frame> inputArea_;
    // The input region last asked of the native layer for this widget; empty: the whole.
    QRegion inputRegion_;
};

}  // namespace zelvaro
