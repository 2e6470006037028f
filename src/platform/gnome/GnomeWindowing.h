#pragma once

#include <memory>
#include <vector>

#include <QObject>

#include "platform/ScreenSource.h"
#include "platform/Windowing.h"

namespace zelvaro {

class GnomeSectionOverlay;
class GnomeDrawnWindow;
class GnomeShellLink;
class QtWindowing;

// Zelvaro's own windows in GNOME. The shell draws the overlay: a section window (content a
// SectionFigure) is no window at all but a section of what GnomeSectionOverlay shows, and
// the layout window that holds them draws nothing. Every other window (the editor's
// sections and bar) is a Qt window on Wayland, which the extension places where Zelvaro
// asks and keeps above other applications' windows (GnomeNativeWindowLayer).
class GnomeWindowing : public Windowing {
  public:
    GnomeWindowing(GnomeSectionOverlay& overlay, const ScreenSource& screens, GnomeShellLink& link);
    ~GnomeWindowing() override;
    GnomeWindowing(const GnomeWindowing&) = delete;
    GnomeWindowing& operator=(const GnomeWindowing&) = delete;

    std::unique_ptr<PlatformWindow> createWindow(const WindowSettings& settings,
                                                 std::unique_ptr<WindowContent> content) override;

    // Sends the shown sections to the shell when they changed; the windows call it, soon
    // after a change, so that the placements of one show make one call.
    void relay();

  private:
    friend class GnomeDrawnWindow;
    void add(GnomeDrawnWindow* window) { windows_.push_back(window); }
    void remove(GnomeDrawnWindow* window);
    void relaySoon();

    GnomeSectionOverlay& overlay_;
    const ScreenSource& screens_;
    GnomeShellLink& link_;
    std::vector<GnomeDrawnWindow*> windows_;
    std::unique_ptr<QtWindowing> qtWindowing_;
    // Owns the pending relay's timer connection, which ends with it.
    std::unique_ptr<QObject> context_;
    bool relayPending_ = false;
};

}  // namespace zelvaro
