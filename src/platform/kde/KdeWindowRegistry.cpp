/*
 * Keeps the known windows in a map under KWin's ids, beside the outputs, active window, desktop
 * and pointer, and answers queries from them. apply is the one method that changes this state: it
 * works a script event in and returns a Change for the observers. Lookups by ClientWindow scan the
 * map, as its key is KWin's id. Conversions go by the first output, so their results shift when an
 * outputs event puts another one first.
 */
#include "platform/kde/KdeWindowRegistry.h"

#include <set>

#include "platform/CoordinateSpace.h"

namespace zelvaro {

namespace {

DeviceRect toDevice(const KwinRect& r) {
    return {CoordinateSpace::toPixel(r.x), CoordinateSpace::toPixel(r.y),
            CoordinateSpace::toPixel(r.width), CoordinateSpace::toPixel(r.height)};
}

// KWin passes on what it read from the EDID, not the EDID itself: the three parts joined
// stand for it (not the same text as X11's, which reads the raw bytes).
std::string edidIdentity(const KwinOutput& output) {
    // Without this test an output with no parts would get "--", an identity shared by all such
    // outputs. When only some are missing the dashes stay: "A", "" and "7" give "A--7".
    if (output.manufacturer.empty() && output.model.empty() && output.serialNumber.empty())
        return {};
    return output.manufacturer + "-" + output.model + "-" + output.serialNumber;
}

}  // namespace

std::string KdeWindowRegistry::applicationName(ClientWindow window) const {
    for (const auto& [id, entry] : windows_) {
        if (entry.window == window) return entry.resourceClass;
    }
    return {};
}

std::vector<std::string> KdeWindowRegistry::applicationNames() const {
    std::set<std::string> names;
    for (const auto& [id, entry] : windows_) {
        if (!entry.resourceClass.empty()) names.insert(entry.resourceClass);
    }
    return {names.begin(), names.end()};
}

KwinRect KdeWindowRegistry::primary() const {
    return outputs_.empty() ? KwinRect{} : outputs_.front().geometry;
}

KdeWindowRegistry::Change KdeWindowRegistry::apply(const KdeScriptEvent& event) {
    using Type = KdeScriptEvent::Type;
    Change change;
    const auto it = windows_.find(event.windowId);
    if (event.cursor) cursor_ = *event.cursor;
    switch (event.type) {
        case Type::added: {
            // Windows of this process get no entry, so later events about them find none. An
            // ownPid_ of -1 turns the test off; otherwise events with a pid of -1 would match it.
            if (event.pid == ownPid_ && ownPid_ >= 0) break;
            // A window reported again keeps its number and does not count as opened or launched
            // twice.
            if (it != windows_.end()) {
                it->second.frame = event.frame;
                break;
            }
            const ClientWindow added{nextNumber_++};
            windows_[event.windowId] = {added, event.frame, event.caption, event.resourceClass};
            // observedOnce_ is set by the outputs event, so windows added before it are recorded
            // but not told as opened.
            if (observedOnce_ && !event.transient) change.opened = added;
            // The windows present at the first report are there before observation began.
            if (event.pid >= 0 && pids_[event.pid]++ == 0 && observedOnce_)
                change.launched = event.resourceClass + " (pid " + std::to_string(event.pid) + ")";
            break;
        }
        case Type::removed:
            if (it == windows_.end()) break;
            // The entry must be read before the erase below; its caption fills in when the event
            // has none.
            change.removed = it->second.window;
            change.removedTitle = event.caption.empty() ? it->second.caption : event.caption;
            if (active_ == it->second.window) active_.reset();
            windows_.erase(it);
            break;
        case Type::moveStarted:
        case Type::moveStepped:
        case Type::moveFinished:
        case Type::geometry:
            // Events for unknown windows change nothing here, not even dragging_.
            if (it == windows_.end()) break;
            it->second.frame = event.frame;
            change.moved = it->second.window;
            if (event.type == Type::moveStarted) {
                dragging_ = true;
                change.dragStarted = true;
            } else if (event.type == Type::moveFinished) {
                dragging_ = false;
                change.dragFinished = true;
                change.finishedAt = event.time;
            }
            break;
        case Type::active:
            // Cleared first, so that a window without an entry leaves none active rather than the
            // previous one.
            active_.reset();
            if (it != windows_.end()) active_ = it->second.window;
            break;
        case Type::outputs:
            change.outputsChanged = outputs_ != event.outputs;
            outputs_ = event.outputs;
            observedOnce_ = true;
            break;
        case Type::hover:
            if (it == windows_.end()) break;
            it->second.frame = event.frame;
            change.moved = it->second.window;
            change.hoveredSection = event.sectionIndex;
            break;
        case Type::desktop:
            // Event numbers count from 1: desktop 3 is stored as 2. The first report counts as a
            // change, since an empty desktop_ differs from any number.
            change.desktopChanged = desktop_ != event.desktopNumber - 1;
            desktop_ = event.desktopNumber - 1;
            break;
        case Type::sectionsRefused:
            change.placementRefused = "sections for a window not being dragged";
            break;
        case Type::placed:
            // A placement that succeeded updates the stored frame but leaves the Change empty, so
            // observers hear nothing of it.
            if (!event.ok)
                change.placementRefused = event.error.empty() ? "no reason given" : event.error;
            else if (it != windows_.end())
                it->second.frame = event.frame;
            break;
    }
    return change;
}

std::optional<ClientWindow> KdeWindowRegistry::windowFor(const std::string& windowId) const {
    const auto it = windows_.find(windowId);
    if (it == windows_.end()) return std::nullopt;
    return it->second.window;
}

std::optional<std::string> KdeWindowRegistry::idOf(ClientWindow window) const {
    for (const auto& [id, entry] : windows_)
        if (entry.window == window) return id;
    return std::nullopt;
}

std::optional<WindowRect> KdeWindowRegistry::bounds(ClientWindow window) const {
    for (const auto& [id, entry] : windows_)
        if (entry.window == window) return toWindowRect(entry.frame);
    return std::nullopt;
}

// Only the origin shifts; y still runs down. With the primary at x 1920 a window at 2000 gets 80,
// and toKwin turns 80 back into 2000.
WindowRect KdeWindowRegistry::toWindowRect(const KwinRect& r) const {
    const KwinRect p = primary();
    return {r.x - p.x, r.y - p.y, r.width, r.height};
}

KwinRect KdeWindowRegistry::toKwin(const WindowRect& frame) const {
    const KwinRect p = primary();
    return {frame.x + p.x, frame.y + p.y, frame.width, frame.height};
}

Point KdeWindowRegistry::toGlobal(Point kwinPoint) const {
    const CoordinateSpace space(toDevice(primary()));
    return space.toGlobal(kwinPoint.x, kwinPoint.y);
}

std::vector<Screen> KdeWindowRegistry::screens() const {
    const CoordinateSpace space(toDevice(primary()));
    std::vector<Screen> result;
    // One screen per output, in the same order: mainScreen picks from this list by an output's
    // index.
    for (const KwinOutput& output : outputs_)
        result.push_back({output.name, space.toGlobal(toDevice(output.geometry)),
                          space.toGlobal(toDevice(output.workArea)), edidIdentity(output),
                          output.name});
    return result;
}

std::optional<Screen> KdeWindowRegistry::mainScreen() const {
    const std::vector<Screen> all = screens();
    if (all.empty()) return std::nullopt;
    if (active_) {
        for (const auto& [id, entry] : windows_) {
            if (entry.window != *active_) continue;
            const double cx = entry.frame.x + entry.frame.width / 2;
            const double cy = entry.frame.y + entry.frame.height / 2;
            for (std::size_t i = 0; i < outputs_.size(); ++i) {
                const KwinRect& g = outputs_[i].geometry;
                // Right and bottom edges are left out, so a centre on a shared edge falls on one
                // output: a window at x 1800, 240 wide, has its centre at 1920, which belongs to
                // the output starting there, not the one ending there.
                if (g.x <= cx && cx < g.x + g.width && g.y <= cy && cy < g.y + g.height)
                    return all[i];
            }
        }
    }
    // Reached without an active window, or when its centre lies on no output.
    return all.front();
}

}  // namespace zelvaro
