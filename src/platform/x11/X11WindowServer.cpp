#include "platform/x11/X11WindowServer.h"

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "platform/LogCategories.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11SizeHints.h"
#include "platform/x11/X11UnmapHold.h"
#include "platform/x11/X11WindowGeometry.h"
#include "platform/x11/X11WindowObserver.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
constexpr std::uint32_t sourcePager = 2;
constexpr std::uint32_t netWmStateRemove = 0;
constexpr std::uint32_t moveresizeCancel = 11;
// How long to wait for the window manager to un-maximize a window before placing it, and
// then for it to give the window its restored decorations (some managers keep them): the
// placement goes on at the deadline whatever the window manager did.
constexpr auto unmaximizeTimeout = std::chrono::milliseconds(1000);
constexpr auto restoredExtentsTimeout = std::chrono::milliseconds(200);
// How long to wait for the window manager to answer a placement that changes the size.
constexpr auto answerTimeout = std::chrono::milliseconds(150);
}  // namespace

X11WindowServer::X11WindowServer(XcbConnection& connection, const X11WindowGeometry& geometry,
                                 const X11Screens& screens, const X11Pointer& pointer,
                                 X11WindowObserver& observer)
    : connection_(connection),
      geometry_(geometry),
      screens_(screens),
      pointer_(pointer),
      observer_(observer),
      context_(std::make_unique<QObject>()) {}

X11WindowServer::~X11WindowServer() {
    // The deadlines go with their receiver; moves held for a placement that will not come
    // are reported again.
    context_.reset();
    for (const auto& entry : placements_) observer_.holdMoves(entry.first, false);
}

void X11WindowServer::forget(xcb_window_t window) {
    kept_.erase(window);
    if (reading_ && reading_->window == window) reading_.reset();
}

void X11WindowServer::destroyed(xcb_window_t window) {
    forget(window);
    if (carry_ && carry_->window == window) endCarry();
    endPlacement(window);
}

void X11WindowServer::propertyChanged(const xcb_property_notify_event_t& e) {
    const X11Atoms& atoms = connection_.atoms();
    if (e.window == connection_.root()) {
        if (e.atom == atoms.netSupported || e.atom == atoms.netSupportingWmCheck) {
            supported_.reset();
        }
        return;
    }
    if (e.atom == atoms.netFrameExtents || e.atom == atoms.gtkFrameExtents ||
        e.atom == atoms.netWmState || e.atom == XCB_ATOM_WM_NORMAL_HINTS) {
        forget(e.window);
    }
    const auto placing = placements_.find(e.window);
    if (placing == placements_.end()) return;
    if (placing->second.stage == Placement::Stage::restoring && e.atom == atoms.netWmState) {
        checkRestored(e.window);
    } else if (placing->second.stage == Placement::Stage::restoringExtents &&
               e.atom == atoms.netFrameExtents) {
        checkRestoredExtents(e.window);
    }
}

void X11WindowServer::configured(const xcb_configure_notify_event_t& e) {
    if (unmapHold_ && unmapHold_->isHolding()) {
        const std::optional<xcb_window_t> framed =
            e.event == connection_.root() ? observer_.clientOfFrame(e.window) : std::nullopt;
        unmapHold_->configured(framed.value_or(e.window));
    }
    if (!placements_.empty()) {
        // The answer to a resize: a configure of the client itself, or of its frame.
        xcb_window_t client = e.window;
        if (e.event == connection_.root()) {
            if (const std::optional<xcb_window_t> framed = observer_.clientOfFrame(e.window)) {
                client = *framed;
            }
        }
        checkAnswer(client, false);
    }
    if (e.event == connection_.root()) {
        // A frame: a move keeps what was read, a change of size does not.
        const std::optional<xcb_window_t> client = observer_.clientOfFrame(e.window);
        if (!client) return;
        const auto found = kept_.find(*client);
        const std::int32_t border = 2 * e.border_width;
        if (found != kept_.end() &&
            (found->second.frame != e.window || found->second.frameRect.width != e.width + border ||
             found->second.frameRect.height != e.height + border)) {
            kept_.erase(found);
        }
        // The first move of a drag reads what the snap at its end will need.
        if (!kept_.contains(*client) && pointer_.primaryButtonHeld().value_or(false)) {
            supported();
            reading(*client);
        }
        return;
    }
    if (e.event != e.window) return;
    // The client itself. The window manager tells it of every move of its frame (ICCCM
    // 4.1.5), with its place on the root: such a notice changes nothing when it agrees with
    // what is kept. Anything else may have changed its size or its place in the frame.
    const std::optional<Reading> now = keptReading(e.window);
    if (!now) return;
    const bool synthetic = (e.response_type & 0x80) != 0;
    const std::optional<X11WindowGeometry::Geometry>& geometry = now->geometry.geometry;
    if (!synthetic || !geometry || geometry->client.width != e.width ||
        geometry->client.height != e.height || geometry->client.x != e.x + e.border_width ||
        geometry->client.y != e.y + e.border_width) {
        kept_.erase(e.window);
    }
}

const std::vector<std::uint32_t>& X11WindowServer::supported() {
    if (!supported_) {
        // Selected before the read: a change after it is announced.
        connection_.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
        supported_ = connection_.property32(connection_.root(), connection_.atoms().netSupported,
                                            XCB_ATOM_ATOM, 1024);
    }
    return *supported_;
}

X11WindowServer::Reading X11WindowServer::readFresh(xcb_window_t window,
                                                    std::optional<xcb_window_t> frame,
                                                    std::optional<DeviceRect>* frameRect) {
    const X11Atoms& atoms = connection_.atoms();
    // One round trip for all of it.
    const X11WindowGeometry::Pending geometry = geometry_.request(window);
    auto stateCookie = connection_.requestProperty(window, atoms.netWmState, XCB_ATOM_ATOM, 64);
    auto hintsCookie =
        connection_.requestProperty(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
    xcb_get_geometry_cookie_t frameCookie{};
    if (frame) frameCookie = xcb_get_geometry(connection_.get(), *frame);
    Reading result;
    result.geometry = geometry_.collect(geometry);
    auto state = connection_.reply(xcb_get_property_reply, stateCookie);
    auto hints = connection_.reply(xcb_get_property_reply, hintsCookie);
    result.state = XcbConnection::values32(state.reply.get());
    result.normalHints = XcbConnection::values32(hints.reply.get());
    if (frame) {
        if (auto r = connection_.reply(xcb_get_geometry_reply, frameCookie)) {
            const std::int32_t border = 2 * r->border_width;
            *frameRect = DeviceRect{r->x, r->y, r->width + border, r->height + border};
        }
    }
    return result;
}

std::optional<X11WindowServer::Reading> X11WindowServer::keptReading(xcb_window_t window) const {
    const auto found = kept_.find(window);
    if (found == kept_.end()) return std::nullopt;
    const std::optional<X11WindowObserver::FramePlace> frame = observer_.frameOf(window);
    if (!frame || frame->frame != found->second.frame) return std::nullopt;
    // The client moved with its frame since it was read.
    Reading moved = found->second.reading;
    if (moved.geometry.geometry) {
        const std::int32_t dx = frame->x - found->second.frameRect.x;
        const std::int32_t dy = frame->y - found->second.frameRect.y;
        X11WindowGeometry::Geometry& g = *moved.geometry.geometry;
        g.client.x += dx;
        g.client.y += dy;
        g.outer.x += dx;
        g.outer.y += dy;
    }
    return moved;
}

X11WindowServer::Reading X11WindowServer::reading(xcb_window_t window) {
    if (std::optional<Reading> kept = keptReading(window)) return *kept;
    const std::optional<X11WindowObserver::FramePlace> frame = observer_.frameOf(window);
    if (frame) {
        std::optional<DeviceRect> frameRect;
        Reading read = readFresh(window, frame->frame, &frameRect);
        // Kept only when the frame was read with it and the window is readable: the frame's
        // place pairs the client's with the frame's later moves.
        if (frameRect && read.geometry.geometry) {
            kept_[window] = KeptReading{read, frame->frame, *frameRect};
        }
        return read;
    }
    if (reading_ && reading_->window == window && XcbConnection::isHandlingEvent() &&
        reading_->serial == XcbConnection::handlingSerial()) {
        return reading_->reading;
    }
    CachedReading cached;
    cached.window = window;
    cached.serial = XcbConnection::handlingSerial();
    cached.reading = readFresh(window, std::nullopt, nullptr);
    reading_ = cached;
    return cached.reading;
}

std::uint32_t X11WindowServer::moveResizeFlags(bool position, bool size) {
    std::uint32_t present = 0;
    if (position) present |= 0x1 | 0x2;
    if (size) present |= 0x4 | 0x8;
    return gravityNorthWest | (present << 8) | (sourcePager << 12);
}

WindowNumberResult X11WindowServer::windowNumber(ClientWindow window) {
    if (!connection_.isConnected()) return {std::nullopt, XCB_WINDOW};
    if (observer_.isObservedClient(window.xid)) return {window, 0};
    auto attributes = connection_.reply(xcb_get_window_attributes_reply,
                                        xcb_get_window_attributes(connection_.get(), window.xid));
    if (!attributes)
        return {std::nullopt, attributes.errorCode ? attributes.errorCode : XCB_WINDOW};
    return {window, 0};
}

WindowBoundsResult X11WindowServer::windowBounds(ClientWindow window) {
    if (!connection_.isConnected()) return {WindowBoundsResult::Status::noWindowInfo, {}};
    if (const auto placing = placements_.find(window.xid); placing != placements_.end()) {
        const Placement& placement = placing->second;
        const CoordinateSpace space = screens_.coordinateSpace();
        if (placement.stage == Placement::Stage::answering) {
            // The answer may be in already, its notification not yet read.
            const X11WindowGeometry::Result read = geometry_.read(window.xid);
            if (!read.geometry) return {WindowBoundsResult::Status::noWindowInfo, {}};
            if (read.geometry->client != placement.before.client || !placement.target) {
                return {WindowBoundsResult::Status::ok, space.toWindowRect(read.geometry->outer)};
            }
        }
        if (placement.target) {
            return {WindowBoundsResult::Status::ok, space.toWindowRect(*placement.target)};
        }
    }
    const X11WindowGeometry::Result read = reading(window.xid).geometry;
    if (!read.geometry) return {WindowBoundsResult::Status::noWindowInfo, {}};
    return {WindowBoundsResult::Status::ok,
            screens_.coordinateSpace().toWindowRect(read.geometry->outer)};
}

SetFrameResult X11WindowServer::setFrame(ClientWindow window, const WindowRect& frame) {
    const CoordinateSpace space = screens_.coordinateSpace();
    const WindowErrorCode code =
        place(window.xid, space.toDevice(frame.topLeft()),
              std::pair{space.toDeviceLength(frame.width), space.toDeviceLength(frame.height)});
    return {code, code};
}

WindowErrorCode X11WindowServer::setSize(ClientWindow window, Size size) {
    const CoordinateSpace space = screens_.coordinateSpace();
    return place(window.xid, std::nullopt,
                 std::pair{space.toDeviceLength(size.width), space.toDeviceLength(size.height)});
}

std::string X11WindowServer::applicationName(ClientWindow window) {
    // Read once, when the observer first saw the client: a drag asks at its first move.
    return observer_.applicationNameOf(window.xid);
}

bool X11WindowServer::isMaximized(const std::vector<std::uint32_t>& state) const {
    const X11Atoms& atoms = connection_.atoms();
    return std::any_of(state.begin(), state.end(), [&](std::uint32_t atom) {
        return atom == atoms.netWmStateMaximizedVert || atom == atoms.netWmStateMaximizedHorz ||
               atom == atoms.netWmStateFullscreen;
    });
}

bool X11WindowServer::isMaximized(xcb_window_t window) {
    return isMaximized(
        connection_.property32(window, connection_.atoms().netWmState, XCB_ATOM_ATOM, 64));
}

std::vector<std::uint32_t> X11WindowServer::frameExtents(xcb_window_t window) {
    return connection_.property32(window, connection_.atoms().netFrameExtents, XCB_ATOM_CARDINAL,
                                  4);
}

void X11WindowServer::watch(xcb_window_t window) {
    // The observer selects the same on the clients it follows.
    if (observer_.isObservedClient(window)) return;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_.get(), window, XCB_CW_EVENT_MASK, &mask);
}

void X11WindowServer::startStage(xcb_window_t window, Placement::Stage stage) {
    Placement& placement = placements_[window];
    placement.stage = stage;
    placement.id = nextPlacementId_++;
    std::chrono::milliseconds timeout = answerTimeout;
    if (stage == Placement::Stage::restoring) timeout = unmaximizeTimeout;
    if (stage == Placement::Stage::restoringExtents) timeout = restoredExtentsTimeout;
    QTimer::singleShot(timeout, Qt::PreciseTimer, context_.get(),
                       [this, window, id = placement.id] { deadlinePassed(window, id); });
}

void X11WindowServer::deadlinePassed(xcb_window_t window, std::uint64_t id) {
    const auto placing = placements_.find(window);
    if (placing == placements_.end() || placing->second.id != id) return;
    switch (placing->second.stage) {
        case Placement::Stage::restoring:
            qCDebug(logX11) << "window" << window
                            << "still reads maximized at the deadline: placed all the same";
            startStage(window, Placement::Stage::restoringExtents);
            checkRestoredExtents(window);
            return;
        case Placement::Stage::restoringExtents:
            qCDebug(logX11) << "window" << window
                            << "kept its maximized frame extents past the deadline";
            placeRestored(window);
            return;
        case Placement::Stage::answering:
            checkAnswer(window, true);
            return;
    }
}

void X11WindowServer::endPlacement(xcb_window_t window) {
    if (placements_.erase(window) > 0) observer_.holdMoves(window, false);
}

void X11WindowServer::restore(xcb_window_t window, std::optional<DevicePoint> position,
                              std::optional<std::pair<std::int32_t, std::int32_t>> size,
                              const std::vector<std::uint32_t>& normalHints) {
    // A maximized window ignores move requests, a fullscreen one moves but keeps its size,
    // and the decorations of both change when they are restored: the placement waits until
    // the window manager has restored it.
    const X11Atoms& atoms = connection_.atoms();
    watch(window);
    Placement placement;
    placement.position = position;
    placement.size = size;
    if (position && size) {
        placement.target = DeviceRect{position->x, position->y, size->first, size->second};
    }
    placement.normalHints = normalHints;
    placement.maximizedExtents = frameExtents(window);
    placements_[window] = std::move(placement);
    observer_.holdMoves(window, true);
    forget(window);
    connection_.sendRootMessage(window, atoms.netWmState, netWmStateRemove,
                                atoms.netWmStateMaximizedVert, atoms.netWmStateMaximizedHorz,
                                sourcePager);
    // One message names at most two states.
    connection_.sendRootMessage(window, atoms.netWmState, netWmStateRemove,
                                atoms.netWmStateFullscreen, 0, sourcePager);
    startStage(window, Placement::Stage::restoring);
}

void X11WindowServer::checkRestored(xcb_window_t window) {
    if (isMaximized(window)) return;
    startStage(window, Placement::Stage::restoringExtents);
    checkRestoredExtents(window);
}

void X11WindowServer::checkRestoredExtents(xcb_window_t window) {
    const auto placing = placements_.find(window);
    if (placing == placements_.end() ||
        placing->second.stage != Placement::Stage::restoringExtents) {
        return;
    }
    // The placement sends the client's size, the outer size less the extents: placing with
    // the maximized window's thinner extents would leave the frame too large.
    if (frameExtents(window) == placing->second.maximizedExtents) return;
    placeRestored(window);
}

void X11WindowServer::placeRestored(xcb_window_t window) {
    const auto placing = placements_.find(window);
    if (placing == placements_.end()) return;
    const Placement placement = placing->second;
    endPlacement(window);
    const X11WindowGeometry::Result read = geometry_.read(window);
    if (!read.geometry) return;  // gone meanwhile
    send(window, *read.geometry, placement.position, placement.size, placement.normalHints);
}

DevicePoint X11WindowServer::configurePosition(std::uint32_t gravity, const DeviceRect& outer,
                                               std::int32_t clientWidth, std::int32_t clientHeight,
                                               const FrameExtents& extents,
                                               std::int32_t borderWidth, bool reparented) {
    // Without a frame the request moves the window itself: its border's corner.
    if (!reparented) gravity = gravityStatic;
    const std::int32_t width = clientWidth + 2 * borderWidth;
    const std::int32_t height = clientHeight + 2 * borderWidth;
    // The window manager keeps the point of the client that its gravity names (ICCCM
    // 4.1.2.3) where the request puts it, and moves the frame's same point there.
    const auto along = [](std::uint32_t g, std::int32_t start, std::int32_t outerLength,
                          std::int32_t length, std::int32_t staticOffset, bool horizontal) {
        if (g == gravityStatic) return start + staticOffset;
        // NorthWest 1 .. SouthEast 9, row by row.
        const std::uint32_t index = g >= 1 && g <= 9 ? g - 1 : 0;
        const std::uint32_t column = horizontal ? index % 3 : index / 3;
        if (column == 0) return start;
        if (column == 1) return start + (outerLength - length) / 2;
        return start + outerLength - length;
    };
    return {along(gravity, outer.x, outer.width, width, extents.left - borderWidth, true),
            along(gravity, outer.y, outer.height, height, extents.top - borderWidth, false)};
}

std::uint32_t X11WindowServer::windowGravity(const std::vector<std::uint32_t>& normalHints) {
    // WM_SIZE_HINTS: flags first, win_gravity last (the 18th value), present with PWinGravity.
    constexpr std::uint32_t pWinGravity = 1u << 9;
    if (normalHints.size() >= 18 && (normalHints[0] & pWinGravity)) return normalHints[17];
    return gravityNorthWest;
}

void X11WindowServer::request(xcb_window_t window, const X11WindowGeometry::Geometry& now,
                              const Request& request) {
    forget(window);
    if (request.viaWindowManager) {
        connection_.sendRootMessage(
            window, connection_.atoms().netMoveresizeWindow,
            moveResizeFlags(request.position.has_value(), request.clientSize.has_value()),
            request.position ? std::uint32_t(request.position->x) : 0,
            request.position ? std::uint32_t(request.position->y) : 0,
            request.clientSize ? std::uint32_t(request.clientSize->first) : 0,
            request.clientSize ? std::uint32_t(request.clientSize->second) : 0);
        return;
    }
    // A window manager without _NET_MOVERESIZE_WINDOW (WindowMaker, PekWM) still answers the
    // client's own configure requests, which reach it redirected (ICCCM 4.1.5), and it tells
    // the client where it went.
    const std::int32_t width = request.clientSize ? request.clientSize->first : now.client.width;
    const std::int32_t height = request.clientSize ? request.clientSize->second : now.client.height;
    std::uint16_t mask = 0;
    std::vector<std::uint32_t> values;
    if (request.position) {
        const DeviceRect outer{request.position->x, request.position->y,
                               width + now.extents.left + now.extents.right,
                               height + now.extents.top + now.extents.bottom};
        const DevicePoint at = configurePosition(request.gravity, outer, width, height, now.extents,
                                                 now.borderWidth, now.reparented);
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values.push_back(static_cast<std::uint32_t>(at.x));
        values.push_back(static_cast<std::uint32_t>(at.y));
    }
    if (request.clientSize) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        values.push_back(static_cast<std::uint32_t>(width));
        values.push_back(static_cast<std::uint32_t>(height));
    }
    if (mask == 0) return;
    xcb_configure_window(connection_.get(), window, mask, values.data());
    connection_.flush();
}

WindowErrorCode X11WindowServer::place(xcb_window_t window, std::optional<DevicePoint> position,
                                       std::optional<std::pair<std::int32_t, std::int32_t>> size) {
    if (!connection_.isConnected()) return XCB_WINDOW;
    if (const auto placing = placements_.find(window); placing != placements_.end()) {
        // A window still being restored is placed where the newest request asks.
        if (placing->second.stage != Placement::Stage::answering) {
            Placement& placement = placing->second;
            placement.position = position;
            placement.size = size;
            placement.target.reset();
            if (position && size) {
                placement.target = DeviceRect{position->x, position->y, size->first, size->second};
            }
            return 0;
        }
        // A new request makes the answer to the last one moot.
        endPlacement(window);
    }
    // The window's geometry, state (is it maximized?) and hints come in one round trip, or
    // none when this event's handling read them already (a snap records the size first);
    // what the window manager supports is kept. A window that has gone fails the reading.
    supported();
    const Reading first = reading(window);
    const X11WindowGeometry::Result& read = first.geometry;
    if (!read.geometry) return read.errorCode ? read.errorCode : XCB_WINDOW;
    if (isMaximized(first.state)) {
        qCDebug(logX11) << "window" << window << "is maximized or fullscreen: restored first";
        restore(window, position, size, first.normalHints);
        return 0;
    }
    send(window, *read.geometry, position, size, first.normalHints);
    return 0;
}

void X11WindowServer::send(xcb_window_t window, const X11WindowGeometry::Geometry& now,
                           std::optional<DevicePoint> position,
                           std::optional<std::pair<std::int32_t, std::int32_t>> size,
                           const std::vector<std::uint32_t>& normalHints, bool mayBeDragged) {
    std::optional<DeviceRect> section;
    if (position && size) {
        // Into a section: the size the window's hints allow, placed where it stays whole.
        section = DeviceRect{position->x, position->y, size->first, size->second};
        const DeviceRect fitted = fitToSection(*section, now, normalHints);
        position = DevicePoint{fitted.x, fitted.y};
        size = std::pair{fitted.width, fitted.height};
    }

    // A resize while the user drags the window is a restore mid-drag: the drag goes on with
    // the window in its new size, carried as the pointer moves.
    const std::optional<X11Pointer::State> pointer = pointer_.query();
    const bool buttonHeld =
        pointer && pointer_.primaryButtonHeld().value_or((pointer->mask & XCB_BUTTON_MASK_1) != 0);
    if (mayBeDragged && size && buttonHeld &&
        now.outer.contains(pointer->position.x, pointer->position.y)) {
        carry(window, now, pointer->position,
              position.value_or(DevicePoint{now.outer.x, now.outer.y}), *size, normalHints);
        return;
    }

    Request wanted;
    wanted.viaWindowManager = supports(connection_.atoms().netMoveresizeWindow);
    wanted.gravity = windowGravity(normalHints);
    if (position) {
        // The window manager places its frame, which includes any client-side shadow.
        wanted.position = DevicePoint{position->x - now.shadow.left, position->y - now.shadow.top};
    }
    if (size) {
        wanted.clientSize = std::pair{X11WindowGeometry::clientWidth(size->first, now.extents),
                                      X11WindowGeometry::clientHeight(size->second, now.extents)};
    }
    // Some window managers (FVWM with a window it maximized itself, without saying so in
    // _NET_WM_STATE) move the window at the first request and keep its size: a resize waits
    // for the answer, to ask once more.
    const bool awaitsAnswer =
        wanted.clientSize && *wanted.clientSize != std::pair{now.client.width, now.client.height};
    if (awaitsAnswer) {
        watch(window);
        observer_.holdMoves(window, true);
    }
    qCDebug(logX11).nospace() << "window " << window
                              << " asked: " << (wanted.position ? wanted.position->x : now.outer.x)
                              << ", " << (wanted.position ? wanted.position->y : now.outer.y)
                              << " client "
                              << (wanted.clientSize ? wanted.clientSize->first : now.client.width)
                              << "x"
                              << (wanted.clientSize ? wanted.clientSize->second : now.client.height)
                              << (wanted.viaWindowManager ? " through _NET_MOVERESIZE_WINDOW"
                                                          : " by a configure request");
    request(window, now, wanted);
    if (unmapHold_) unmapHold_->placementSent(window);
    if (!awaitsAnswer) return;
    Placement placement;
    placement.position = position;
    placement.size = size;
    if (position && size) {
        placement.target = DeviceRect{position->x, position->y, size->first, size->second};
    }
    placement.before = now;
    placement.wanted = wanted;
    placement.normalHints = normalHints;
    placement.section = section;
    placements_[window] = std::move(placement);
    startStage(window, Placement::Stage::answering);
}

DeviceRect X11WindowServer::fitToSection(const DeviceRect& section,
                                         const X11WindowGeometry::Geometry& now,
                                         const std::vector<std::uint32_t>& normalHints,
                                         std::optional<X11SizeHints::Size> given) const {
    const X11SizeHints::Size decoration{
        section.width - X11WindowGeometry::clientWidth(section.width, now.extents),
        section.height - X11WindowGeometry::clientHeight(section.height, now.extents)};
    return X11SizeHints::fromValues(normalHints)
        .fit(section, decoration, screens_.workAreaOf(section), given);
}

void X11WindowServer::checkAnswer(xcb_window_t window, bool deadlinePassed) {
    const auto placing = placements_.find(window);
    if (placing == placements_.end() || placing->second.stage != Placement::Stage::answering) {
        return;
    }
    const X11WindowGeometry::Result read = geometry_.read(window);
    if (!read.geometry) {  // gone
        endPlacement(window);
        return;
    }
    const X11WindowGeometry::Geometry& after = *read.geometry;
    const X11WindowGeometry::Geometry before = placing->second.before;
    if (!deadlinePassed && after.client == before.client) return;
    const Placement placement = placing->second;
    endPlacement(window);
    qCDebug(logX11).nospace() << "window " << window << " received: " << after.outer.x << ", "
                              << after.outer.y << " client " << after.client.width << "x"
                              << after.client.height << (deadlinePassed ? " at the deadline" : "");
    if (after.client.width == before.client.width && after.client.height == before.client.height) {
        qCDebug(logX11) << "window" << window
                        << "was moved but kept its size: the window manager is asked again";
        request(window, after, placement.wanted);
        return;
    }
    // A window manager that keeps an aspect its own way may make the window larger than
    // asked, over the next section: the shape it gave goes inside the section, once.
    if (!placement.section || !placement.wanted.clientSize) return;
    const auto [wantedWidth, wantedHeight] = *placement.wanted.clientSize;
    if (after.client.width <= wantedWidth && after.client.height <= wantedHeight) return;
    const DeviceRect fitted =
        fitToSection(*placement.section, after, placement.normalHints,
                     X11SizeHints::Size{after.client.width, after.client.height});
    Request again = placement.wanted;
    again.position = DevicePoint{fitted.x - after.shadow.left, fitted.y - after.shadow.top};
    again.clientSize = std::pair{X11WindowGeometry::clientWidth(fitted.width, after.extents),
                                 X11WindowGeometry::clientHeight(fitted.height, after.extents)};
    if (again.clientSize == std::pair{after.client.width, after.client.height}) return;
    qCDebug(logX11) << "window" << window
                    << "was made larger than asked: the given shape is fitted into the section";
    request(window, after, again);
}

void X11WindowServer::setPointerFollowing(std::function<void(bool)> follow) {
    followPointer_ = std::move(follow);
}

bool X11WindowServer::supports(xcb_atom_t atom) {
    const std::vector<std::uint32_t>& atoms = supported();
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

void X11WindowServer::carry(xcb_window_t window, const X11WindowGeometry::Geometry& now,
                            DevicePoint pointer, DevicePoint position,
                            std::pair<std::int32_t, std::int32_t> size,
                            const std::vector<std::uint32_t>& normalHints) {
    endCarry();
    const X11Atoms& atoms = connection_.atoms();
    Carry carried;
    carried.window = window;
    carried.grab = DevicePoint{pointer.x - position.x, pointer.y - position.y};
    // A place that would leave the pointer off the window (the top edge kept for a window
    // grabbed low down) is scaled from the pointer's place in the frame now.
    const auto scaled = [](std::int32_t grab, std::int32_t length, std::int32_t across,
                           std::int32_t frameLength) {
        if ((grab >= 0 && grab < length) || frameLength <= 0) return grab;
        return static_cast<std::int32_t>(std::int64_t{across} * length / frameLength);
    };
    carried.grab.x = scaled(carried.grab.x, size.first, pointer.x - now.outer.x, now.outer.width);
    carried.grab.y = scaled(carried.grab.y, size.second, pointer.y - now.outer.y, now.outer.height);
    position = DevicePoint{pointer.x - carried.grab.x, pointer.y - carried.grab.y};
    carried.size = size;
    carried.normalHints = normalHints;
    carried.before = now;
    // The window manager's move keeps the grab offset of the larger frame, and a move it
    // restarts is one that some managers end only at the next click (Xfwm4, IceWM, FVWM):
    // its move is ended for good, and the window is carried here until the release. A
    // manager that cannot be asked to end its move goes on with it; the window gets its size
    // at the release, under the pointer.
    carried.live = supports(atoms.netWmMoveresize) && supports(atoms.netMoveresizeWindow);
    carry_ = std::move(carried);
    if (!carry_->live) return;
    connection_.sendRootMessage(window, atoms.netWmMoveresize, 0, 0, moveresizeCancel, 1,
                                sourcePager);
    Request wanted;
    wanted.gravity = windowGravity(normalHints);
    wanted.position = DevicePoint{position.x - now.shadow.left, position.y - now.shadow.top};
    wanted.clientSize = std::pair{X11WindowGeometry::clientWidth(size.first, now.extents),
                                  X11WindowGeometry::clientHeight(size.second, now.extents)};
    request(window, now, wanted);
    carry_->last = position;
    if (followPointer_) followPointer_(true);
}

bool X11WindowServer::carryAnswered() {
    if (!carry_) return false;
    if (carry_->answered) return true;
    // Some managers (FVWM, PekWM) hold every request back until their own move ends, and
    // go on moving the window meanwhile.
    const X11WindowGeometry::Result read = geometry_.read(carry_->window);
    if (!read.geometry) return false;
    carry_->answered = read.geometry->outer.width != carry_->before.outer.width ||
                       read.geometry->outer.height != carry_->before.outer.height;
    return carry_->answered;
}

void X11WindowServer::pointerMoved() {
    if (!carry_ || !carry_->live) return;
    // Moves asked of a manager that has not answered the resize would only pile up.
    if (!carryAnswered()) return;
    const std::optional<X11Pointer::State> pointer = pointer_.query();
    if (!pointer) return;
    const DevicePoint at{pointer->position.x - carry_->grab.x,
                         pointer->position.y - carry_->grab.y};
    if (at == carry_->last) return;
    carry_->last = at;
    Request moved;
    moved.gravity = windowGravity(carry_->normalHints);
    moved.position =
        DevicePoint{at.x - carry_->before.shadow.left, at.y - carry_->before.shadow.top};
    // With the size: Fluxbox grows a window asked only to move by its title bar's height.
    moved.clientSize =
        std::pair{X11WindowGeometry::clientWidth(carry_->size.first, carry_->before.extents),
                  X11WindowGeometry::clientHeight(carry_->size.second, carry_->before.extents)};
    request(carry_->window, carry_->before, moved);
}

void X11WindowServer::primaryReleased() {
    if (!carry_) return;
    const bool answered = carry_->live && carryAnswered();
    const Carry carried = *carry_;
    endCarry();
    if (answered) return;  // where the pointer left it
    // The manager moved the window to the end with its own grab offset: it gets its size
    // back at the release, with the pointer where it would have been in it. The pointer as
    // it is now: a manager that moves the frame a motion late (WindowMaker) told of no move
    // at the last one.
    const std::optional<X11Pointer::State> pointer = pointer_.read();
    const X11WindowGeometry::Result read = geometry_.read(carried.window);
    if (!pointer || !read.geometry) return;
    const DevicePoint position{pointer->position.x - carried.grab.x,
                               pointer->position.y - carried.grab.y};
    send(carried.window, *read.geometry, position, carried.size, carried.normalHints, false);
}

void X11WindowServer::endCarry() {
    if (!carry_) return;
    const bool live = carry_->live;
    carry_.reset();
    if (live && followPointer_) followPointer_(false);
}

}  // namespace zelvaro
