/*
 * Routes new windows to one of two kinds: sections drawn by the shell's overlay, or ordinary Qt
 * windows. Changes to drawn windows ask for a relay, which runs later from the event loop and
 * rebuilds the whole overlay from windows_. That list holds plain pointers it doesn't own, so a
 * drawn window must be removed from it before it dies.
 */
#include "platform/gnome/GnomeWindowing.h"

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "platform/gnome/GnomeDrawnWindow.h"
#include "platform/gnome/GnomeNativeWindowLayer.h"
#include "platform/gnome/GnomeSectionOverlay.h"
#include "platform/qt/QtWindowing.h"

namespace zelvaro {

namespace {

Point centre(const Frame& f) { return {f.x + f.width / 2, f.y + f.height / 2}; }

}  // namespace

GnomeWindowing::GnomeWindowing(GnomeSectionOverlay& overlay, const ScreenSource& screens,
                               GnomeShellLink& link)
    : overlay_(overlay), screens_(screens), link_(link), context_(std::make_unique<QObject>()) {}

GnomeWindowing::~GnomeWindowing() {
    // Windows the windowing outlives are closed by their owners first; none calls back now.
    context_.reset();
    overlay_.hide();
}

std::unique_ptr<PlatformWindow> GnomeWindowing::createWindow(
    const WindowSettings& settings, std::unique_ptr<WindowContent> content) {
    // The type is tested before release(), so content of another kind keeps its owner and goes on
    // to the Qt path below.
    if (dynamic_cast<SectionFigure*>(content.get()) != nullptr) {
        std::unique_ptr<SectionFigure> figure(static_cast<SectionFigure*>(content.release()));
        return std::make_unique<GnomeDrawnWindow>(settings, *this, std::move(figure));
    }
    // The window that holds an overlay's sections: nothing of it is seen.
    if (!content && settings.ignoresMouseEvents) {
        return std::make_unique<GnomeDrawnWindow>(settings, *this, nullptr);
    }
    // Made with the first ordinary window, then shared by all later ones.
    if (!qtWindowing_) {
        qtWindowing_ =
            std::make_unique<QtWindowing>(std::make_unique<GnomeNativeWindowLayer>(link_));
        // Every GNOME session composites.
        qtWindowing_->setCompositorRunning(true);
    }
    return qtWindowing_->createWindow(settings, std::move(content));
}

void GnomeWindowing::remove(GnomeDrawnWindow* window) { std::erase(windows_, window); }

void GnomeWindowing::relaySoon() {
    // One queued relay covers every change made before it runs. context_ is null once the
    // destructor has reset it, and nothing is queued from then on.
    if (relayPending_ || !context_) return;
    relayPending_ = true;
    QTimer::singleShot(0, context_.get(), [this] { relay(); });
}

void GnomeWindowing::relay() {
    // Cleared first, so a change made while this runs can queue another relay.
    relayPending_ = false;
    std::vector<const GnomeDrawnWindow*> shown;
    for (const GnomeDrawnWindow* w : windows_) {
        // The layout window has no figure and must be left out, since the sort below reads each
        // figure's number.
        if (w->isVisible() && w->figure() != nullptr) shown.push_back(w);
    }
    if (shown.empty()) {
        overlay_.hide();
        return;
    }
    // Puts the lowest number in front; that section picks the monitor.
    std::sort(shown.begin(), shown.end(), [](const auto* a, const auto* b) {
        return a->figure()->number() < b->figure()->number();
    });
    // One monitor's sections at a time: the one holding the first section's centre.
    const std::vector<Screen> screens = screens_.screens();
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) {
        return s.frame.contains(centre(shown.front()->frame()));
    });
    if (screen == screens.end()) {
        overlay_.hide();
        return;
    }
    std::vector<GnomeSectionOverlay::Section> sections;
    std::vector<int> highlighted;
    for (const GnomeDrawnWindow* w : shown) {
        if (!screen->frame.contains(centre(w->frame()))) continue;
        // Records the position in sections, not the section's number, and so must come before the
        // push_back. If sections 4, 5 and 6 are shown here and 5 is highlighted, the index is 1.
        if (w->figure()->highlighted()) highlighted.push_back(static_cast<int>(sections.size()));
        sections.push_back({w->frame(), w->figure()->number()});
    }
    overlay_.show(*screen, sections, highlighted);
}

}  // namespace zelvaro
