/*
 * Answers questions about windows from the registry and sends requests to KWin's script through
 * the channel. A request leaves the registry as it was: the new frame shows only once a later
 * event has been applied there. notify does not apply events itself; it takes the resulting Change
 * and calls the handlers for the parts that are set.
 */
#include "platform/kde/KdeWindowServices.h"

#include "platform/Console.h"
#include "platform/kde/KdeScriptChannel.h"

namespace zelvaro {

KdeWindowServices::KdeWindowServices(KdeWindowRegistry& registry, KdeScriptChannel& channel)
    : registry_(registry), channel_(channel) {}

void KdeWindowServices::notify(const KdeWindowRegistry::Change& change) {
    if (change.placementRefused)
        Console::printLine("KWin did not place a window: " + *change.placementRefused);
    // An index of -1 is passed on too, since the test is whether the optional holds a value.
    if (change.hoveredSection && change.moved && hovered_)
        hovered_(*change.moved, *change.hoveredSection);
    // Handlers must not call startObserving from here: adding to observers_ may move its elements
    // while this loop runs.
    for (const Handlers& h : observers_) {
        if (change.moved && h.windowMoved) h.windowMoved(*change.moved);
        if (change.removed && h.windowDestroyed)
            h.windowDestroyed(*change.removed, change.removedTitle);
        if (change.launched && h.applicationLaunched) h.applicationLaunched(*change.launched);
        if (change.opened && h.windowOpened) h.windowOpened(*change.opened);
    }
}

WindowNumberResult KdeWindowServices::windowNumber(ClientWindow window) {
    if (registry_.idOf(window)) return {window, 0};
    return {std::nullopt, noSuchWindow};
}

WindowBoundsResult KdeWindowServices::windowBounds(ClientWindow window) {
    const std::optional<WindowRect> bounds = registry_.bounds(window);
    if (!bounds) return {WindowBoundsResult::Status::noWindowInfo, {}};
    return {WindowBoundsResult::Status::ok, *bounds};
}

SetFrameResult KdeWindowServices::setFrame(ClientWindow window, const WindowRect& frame) {
    const std::optional<std::string> id = registry_.idOf(window);
    if (!id) return {noSuchWindow, noSuchWindow};
    // Returning without an error means the request was sent; a refusal arrives later as
    // placementRefused.
    channel_.send(kdePlaceRequestJson(nextSerial_++, *id, registry_.toKwin(frame)));
    return {};
}

WindowErrorCode KdeWindowServices::setSize(ClientWindow window, Size size) {
    const std::optional<WindowRect> bounds = registry_.bounds(window);
    if (!bounds) return noSuchWindow;
    // Position comes from the last reported frame, so a setFrame not yet reported back is not
    // taken into account.
    return setFrame(window, {bounds->x, bounds->y, size.width, size.height}).sizeError;
}

bool KdeWindowServices::followDragSections(ClientWindow window,
                                           const std::vector<WindowRect>& sections) {
    const std::optional<std::string> id = registry_.idOf(window);
    if (!id) return false;
    std::vector<KwinRect> rects;
    // Order is kept, because the script names a section by its index.
    for (const WindowRect& section : sections) rects.push_back(registry_.toKwin(section));
    channel_.send(kdeSectionsRequestJson(*id, rects));
    return true;
}

std::string KdeWindowServices::applicationName(ClientWindow window) {
    return registry_.applicationName(window);
}

std::vector<std::string> KdeWindowServices::applicationNames() const {
    return registry_.applicationNames();
}

void KdeWindowServices::startObserving(Handlers handlers) {
    observers_.push_back(std::move(handlers));
}

std::optional<ClientWindow> KdeWindowServices::activeWindow() { return registry_.activeWindow(); }

}  // namespace zelvaro
