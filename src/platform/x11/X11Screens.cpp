/*
 * Reads the monitors and the edge space that panels reserve from the X server, and derives each
 * monitor's work area from the two. The primary monitor is put first, because the first one
 * anchors the coordinate space and is the fallback when a place matches no monitor. Until the
 * first observer registers, each question is read afresh; from then on answers are cached, and
 * events drop the caches. Such an event also queues one deferred comparison with the last known
 * layout, and observers are called only when that differs.
 */
#include "platform/x11/X11Screens.h"

#include <xcb/randr.h>

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/x11/X11WindowGeometry.h"
#include "platform/x11/XcbConnection.h"

namespace zelvaro {

namespace {
// A half-open range of pixels, in 64 bits so that sums and differences of 32-bit protocol values
// cannot overflow.
struct Span {
    std::int64_t start;
    std::int64_t end;  // exclusive
};

// Ranges that only touch do not overlap: {0, 30} and {30, 100} share no pixel.
bool overlaps(Span a, Span b) { return a.start < b.end && b.start < a.end; }

// A strut's start and end along its edge are inclusive pixel positions.
Span along(std::uint32_t start, std::uint32_t end) {
    // An edge from 0 to 1919 becomes {0, 1920}. Widening comes before the addition, as 4294967295
    // + 1 would wrap to 0 in 32 bits.
    return {static_cast<std::int64_t>(start), static_cast<std::int64_t>(end) + 1};
}
}  // namespace

// A scale that is zero, negative or not a number becomes 1. The context object ties queued reports
// to the lifetime of this one.
X11Screens::X11Screens(XcbConnection& connection, const X11WindowGeometry& geometry, double scale)
    : connection_(connection),
      geometry_(geometry),
      scale_(scale > 0 ? scale : 1.0),
      context_(std::make_unique<QObject>()) {}

// Destroying the context drops a report still queued, whose lambda holds `this`.
X11Screens::~X11Screens() = default;

// The others keep the server's order. With no primary flagged, the server's first monitor stays in
// front and takes that role.
std::vector<X11Screens::Monitor> X11Screens::primaryFirst(std::vector<Monitor> monitors) {
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const Monitor& monitor) { return monitor.primary; });
    return monitors;
}

// Builds maker, product and serial into one text: maker bytes 04 43, product bytes 34 12 and
// serial bytes 01 00 00 00 give "ABC-1234-1". The result is empty for null or short data, another
// header, or a maker code outside A to Z.
std::string X11Screens::edidIdentity(const std::uint8_t* data, std::size_t size) {
    static constexpr std::array<std::uint8_t, 8> header{0x00, 0xff, 0xff, 0xff,
                                                        0xff, 0xff, 0xff, 0x00};
    if (data == nullptr || size < 16 || !std::equal(header.begin(), header.end(), data)) return {};
    // Three letters of five bits each, 1 for 'A'.
    const unsigned maker = (static_cast<unsigned>(data[8]) << 8) | data[9];
    std::string text;
    for (const int shift : {10, 5, 0}) {
        const unsigned letter = (maker >> shift) & 0x1f;
        if (letter < 1 || letter > 26) return {};
        text.push_back(static_cast<char>('A' + letter - 1));
    }
    // Product and serial have their low byte first, unlike the maker code above.
    const unsigned product = data[10] | (static_cast<unsigned>(data[11]) << 8);
    const std::uint32_t serial = data[12] | (static_cast<std::uint32_t>(data[13]) << 8) |
                                 (static_cast<std::uint32_t>(data[14]) << 16) |
                                 (static_cast<std::uint32_t>(data[15]) << 24);
    static constexpr char digits[] = "0123456789ABCDEF";
    text.push_back('-');
    // Four digits in every case, so product 0x2A reads "002A".
    for (const int shift : {12, 8, 4, 0}) text.push_back(digits[(product >> shift) & 0xf]);
    return text + "-" + std::to_string(serial);
}

// Fills in connector and EDID identity. `outputs` must run parallel to `monitors`, with one entry
// for each, XCB_NONE where a monitor has no output.
void X11Screens::describeOutputs(std::vector<Monitor>& monitors,
                                 const std::vector<std::uint32_t>& outputs) const {
    xcb_connection_t* c = connection_.get();
    // All requests go out before the first reply is awaited, so the waiting does not grow by two
    // round trips for each monitor.
    std::vector<xcb_randr_get_output_info_cookie_t> infos;
    std::vector<xcb_randr_get_output_property_cookie_t> edids;
    for (const xcb_randr_output_t output : outputs) {
        if (output == XCB_NONE) continue;
        infos.push_back(xcb_randr_get_output_info(c, output, XCB_CURRENT_TIME));
        // A base block is 128 bytes; its identity is in the first 16.
        edids.push_back(xcb_randr_get_output_property(c, output, connection_.atoms().edid,
                                                      XCB_ATOM_ANY, 0, 32, 0, 0));
    }
    // Counts the requests sent, not the monitors. With outputs A, none, B the third monitor takes
    // the second pair of replies, so both loops must skip the same entries.
    std::size_t next = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        Monitor& monitor = monitors[i];
        if (outputs[i] == XCB_NONE) {
            monitor.connector = monitor.name;
            continue;
        }
        // Both replies are taken before moving on, even if one failed; a failed one just leaves
        // its field empty.
        auto info = connection_.reply(xcb_randr_get_output_info_reply, infos[next]);
        auto edid = connection_.reply(xcb_randr_get_output_property_reply, edids[next]);
        ++next;
        if (info) {
            const auto* name =
                reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.reply.get()));
            monitor.connector.assign(
                name,
                static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.reply.get())));
        }
        // Format 8 means plain bytes; an output without the property answers with format 0. The
        // length of 32 asked for above counts four-byte units, hence 128 bytes.
        if (edid && edid->format == 8) {
            monitor.edid =
                edidIdentity(xcb_randr_get_output_property_data(edid.reply.get()),
                             static_cast<std::size_t>(
                                 xcb_randr_get_output_property_data_length(edid.reply.get())));
        }
    }
}

// While connected the list is never empty, and the primary comes first. Without a connection it is
// empty, and callers check for that.
std::vector<X11Screens::Monitor> X11Screens::monitors() const {
    std::vector<Monitor> result;
    if (!connection_.isConnected()) return result;
    if (caching_ && monitorCache_) return *monitorCache_;
    if (connection_.hasRandr15()) {
        // The last argument asks for active monitors only.
        auto reply =
            connection_.reply(xcb_randr_get_monitors_reply,
                              xcb_randr_get_monitors(connection_.get(), connection_.root(), 1));
        if (reply) {
            std::vector<xcb_atom_t> names;
            std::vector<std::uint32_t> outputs;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                xcb_randr_monitor_info_t& info = *it.data;
                result.push_back(
                    {{}, {info.x, info.y, info.width, info.height}, info.primary != 0, {}, {}});
                names.push_back(info.name);
                // A monitor made of several outputs is described by its first one.
                outputs.push_back(xcb_randr_monitor_info_outputs_length(&info) > 0
                                      ? xcb_randr_monitor_info_outputs(&info)[0]
                                      : static_cast<xcb_randr_output_t>(XCB_NONE));
            }
            for (std::size_t i = 0; i < result.size(); ++i) {
                result[i].name = connection_.atomName(names[i]);
            }
            describeOutputs(result, outputs);
        }
    }
    // Reached without RandR 1.5, on a failed reply or on an empty list: the whole root then counts
    // as one primary monitor.
    if (result.empty()) {
        result.push_back(
            {"root", {0, 0, connection_.rootWidth(), connection_.rootHeight()}, true, {}, {}});
    }
    result = primaryFirst(std::move(result));
    if (caching_) monitorCache_ = result;
    return result;
}

CoordinateSpace X11Screens::coordinateSpace() const {
    const std::vector<Monitor> all = monitors();
    return CoordinateSpace(all.empty() ? DeviceRect{} : all.front().rect, scale_);
}

// Picks the monitor by the centre of `rect`: one at x 1800 and 400 wide has its centre at 2000, so
// it belongs to a monitor that begins at 1920. A centre outside every monitor gets the first one's
// area, and with no monitors `rect` comes back unchanged.
DeviceRect X11Screens::workAreaOf(const DeviceRect& rect) const {
    const std::vector<Monitor> all = monitors();
    if (all.empty()) return rect;
    const std::vector<DeviceRect> areas = workAreas(all);
    const std::int32_t cx = rect.x + rect.width / 2;
    const std::int32_t cy = rect.y + rect.height / 2;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rect.contains(cx, cy)) return areas[i];
    }
    return areas.front();
}

// A strut holds left, right, top and bottom widths, then a start and end for each in that order.
// The plain form has only the widths, so each band is made to run along its whole edge: {0, 0, 30,
// 0} gets top start 0 and top end 2147483647.
X11Screens::Strut X11Screens::fromPlainStrut(const std::vector<std::uint32_t>& values) {
    Strut strut{};
    constexpr std::uint32_t wholeEdge = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < 4 && i < values.size(); ++i) strut[i] = values[i];
    for (std::size_t i = 4; i < 12; i += 2) strut[i + 1] = wholeEdge;
    return strut;
}

// Strut widths count from the edges of the root, not of the monitor. On a 3840x1080 root, a top
// strut of 30 from 1920 to 3839 leaves the left monitor whole and turns the right one into {1920,
// 30, 1920, 1050}.
DeviceRect X11Screens::visibleArea(const DeviceRect& monitor, const std::vector<Strut>& struts,
                                   std::int32_t rootWidth, std::int32_t rootHeight) {
    std::int64_t left = monitor.x;
    std::int64_t top = monitor.y;
    std::int64_t right = static_cast<std::int64_t>(monitor.x) + monitor.width;
    std::int64_t bottom = static_cast<std::int64_t>(monitor.y) + monitor.height;
    // Taken before any trimming, so that the overlap tests, and with them the result, do not
    // depend on the order of the struts.
    const Span horizontal{left, right};
    const Span vertical{top, bottom};
    for (const Strut& s : struts) {
        // Each strut is a band along one edge of the root; it counts where it touches the monitor.
        if (s[0] > 0 && overlaps({0, s[0]}, horizontal) && overlaps(along(s[4], s[5]), vertical)) {
            // The larger reservation wins; two panels on one edge do not add up.
            left = std::max<std::int64_t>(left, s[0]);
        }
        if (s[1] > 0 &&
            overlaps({rootWidth - static_cast<std::int64_t>(s[1]), rootWidth}, horizontal) &&
            overlaps(along(s[6], s[7]), vertical)) {
            right = std::min<std::int64_t>(right, rootWidth - static_cast<std::int64_t>(s[1]));
        }
        if (s[2] > 0 && overlaps({0, s[2]}, vertical) && overlaps(along(s[8], s[9]), horizontal)) {
            top = std::max<std::int64_t>(top, s[2]);
        }
        // With a root 1440 high, a bottom strut of 400 begins at 1040, so a monitor that ends at
        // 1080 loses only 40 rows.
        if (s[3] > 0 &&
            overlaps({rootHeight - static_cast<std::int64_t>(s[3]), rootHeight}, vertical) &&
            overlaps(along(s[10], s[11]), horizontal)) {
            bottom = std::min<std::int64_t>(bottom, rootHeight - static_cast<std::int64_t>(s[3]));
        }
    }
    // Struts that together cover the monitor give a size of zero, never a negative one.
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(std::max<std::int64_t>(0, right - left)),
            static_cast<std::int32_t>(std::max<std::int64_t>(0, bottom - top))};
}

// Collects one strut for each client window that reserves space.
std::vector<X11Screens::Strut> X11Screens::struts() const {
    std::vector<Strut> result;
    if (!connection_.isConnected()) return result;
    if (caching_ && strutCache_) return *strutCache_;
    const X11Atoms& atoms = connection_.atoms();
    const std::vector<std::uint32_t> clients =
        connection_.property32(connection_.root(), atoms.netClientList, XCB_ATOM_WINDOW, 1024);
    // Both properties of all clients are requested before any reply is read, which keeps the cost
    // low with many windows.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(clients.size());
    for (std::uint32_t client : clients) {
        cookies.emplace_back(
            connection_.requestProperty(client, atoms.netWmStrutPartial, XCB_ATOM_CARDINAL, 12),
            connection_.requestProperty(client, atoms.netWmStrut, XCB_ATOM_CARDINAL, 4));
    }
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        auto partial = connection_.reply(xcb_get_property_reply, cookies[i].first);
        auto plain = connection_.reply(xcb_get_property_reply, cookies[i].second);
        const std::vector<std::uint32_t> values = XcbConnection::values32(partial.reply.get());
        const std::vector<std::uint32_t> plainValues = XcbConnection::values32(plain.reply.get());
        // The partial strut wins where a client sets both, as it also tells which part of the edge
        // is taken.
        if (values.size() >= 12) {
            Strut strut{};
            std::copy_n(values.begin(), 12, strut.begin());
            result.push_back(strut);
        } else if (plainValues.size() >= 4) {
            result.push_back(fromPlainStrut(plainValues));
        } else {
            continue;
        }
        // Its strut changes as the panel moves or resizes: followed on this connection.
        if (caching_) watch(clients[i]);
    }
    if (caching_) strutCache_ = result;
    return result;
}

void X11Screens::watch(xcb_window_t panel) const {
    // The mask the window observer gives clients on this connection, so neither undoes the
    // other's selection.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_.get(), panel, XCB_CW_EVENT_MASK, &mask);
}

// `all` must be primary first, since its front anchors the coordinate space. The result keeps its
// order and length.
std::vector<Screen> X11Screens::toScreens(const std::vector<Monitor>& all) const {
    std::vector<Screen> result;
    if (all.empty()) return result;
    const CoordinateSpace space(all.front().rect, scale_);
    const std::vector<DeviceRect> areas = workAreas(all);
    for (std::size_t i = 0; i < all.size(); ++i) {
        result.push_back({all[i].name, space.toGlobal(all[i].rect), space.toGlobal(areas[i]),
                          all[i].edid, all[i].connector});
    }
    return result;
}

std::vector<Screen> X11Screens::screens() const { return toScreens(monitors()); }

// The screen that holds the centre of the active window. With no active window, unreadable
// geometry or a centre off every monitor, index 0 stays, which is the primary.
std::optional<Screen> X11Screens::mainScreen() const {
    const std::vector<Monitor> all = monitors();
    if (all.empty()) return std::nullopt;
    std::size_t index = 0;
    const std::vector<std::uint32_t> active = connection_.property32(
        connection_.root(), connection_.atoms().netActiveWindow, XCB_ATOM_WINDOW, 1);
    if (!active.empty() && active.front() != XCB_WINDOW_NONE) {
        if (auto read = geometry_.read(active.front()); read.geometry) {
            const DeviceRect& outer = read.geometry->outer;
            const std::int32_t cx = outer.x + outer.width / 2;
            const std::int32_t cy = outer.y + outer.height / 2;
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (all[i].rect.contains(cx, cy)) {
                    index = i;
                    break;
                }
            }
        }
    }
    return toScreens(all)[index];
}

void X11Screens::observeScreenChanges(std::function<void()> onChange) {
    // Only the first observer selects events and records the layout to compare with; later ones
    // share both.
    if (observers_.empty()) {
        if (connection_.hasRandr15()) {
            xcb_randr_select_input(connection_.get(), connection_.root(),
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
        // Structure events bring the root's configures to configured(), property events the client
        // list and work area to propertyChanged().
        connection_.selectRootEvents(XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                     XCB_EVENT_MASK_PROPERTY_CHANGE);
        connection_.flush();
        // From here on every change is announced, so what was read stays true until then.
        caching_ = connection_.isConnected();
        // Read after the selection: a change in between then still brings an event, whereas the
        // other order could leave an outdated cache.
        lastMonitors_ = monitors();
        lastWorkAreas_ = workAreas(lastMonitors_);
    }
    observers_.push_back(std::move(onChange));
}

void X11Screens::configured(const xcb_configure_notify_event_t& event) {
    // The server announces a monitor added or removed only as a configure of the root.
    if (event.window == connection_.root()) layoutChanged();
}

// Only the struts are dropped, as a panel does not alter the monitors. Strut properties count from
// any window, the lists only from the root.
void X11Screens::propertyChanged(const xcb_property_notify_event_t& property) {
    if (observers_.empty()) return;
    const X11Atoms& atoms = connection_.atoms();
    // A panel that appears, goes, moves or resizes changes its strut, the client list or the
    // work area the window manager derives from them; some managers rewrite only one.
    const bool rootList =
        property.window == connection_.root() &&
        (property.atom == atoms.netClientList || property.atom == atoms.netWorkarea);
    if (rootList || property.atom == atoms.netWmStrutPartial || property.atom == atoms.netWmStrut) {
        strutCache_.reset();
        scheduleReport();
    }
}

// Struts go too, since the work areas are worked out anew for the new layout.
void X11Screens::layoutChanged() {
    if (observers_.empty()) return;
    monitorCache_.reset();
    strutCache_.reset();
    scheduleReport();
}

void X11Screens::scheduleReport() {
    if (reportPending_) return;
    // One change comes as several events; report once they are all in.
    reportPending_ = true;
    // A zero timer fires once control is back in the event loop, and the pending flag folds all
    // events until then into one report.
    QTimer::singleShot(0, context_.get(), [this] { reportIfChanged(); });
}

std::vector<DeviceRect> X11Screens::workAreas(const std::vector<Monitor>& all) const {
    const std::vector<Strut> reserved = struts();
    std::vector<DeviceRect> areas;
    areas.reserve(all.size());
    for (const Monitor& monitor : all) {
        areas.push_back(
            visibleArea(monitor.rect, reserved, connection_.rootWidth(), connection_.rootHeight()));
    }
    return areas;
}

void X11Screens::reportIfChanged() {
    // Cleared first, so that a change arriving while observers run can queue another report.
    reportPending_ = false;
    std::vector<Monitor> now = monitors();
    std::vector<DeviceRect> areas = workAreas(now);
    // A panel that rewrites its strut with the same values ends here, and no observer hears of it.
    if (now == lastMonitors_ && areas == lastWorkAreas_) return;
    lastMonitors_ = std::move(now);
    lastWorkAreas_ = std::move(areas);
    // A copy, because an observer may register another one, and growing the list would invalidate
    // the loop. The newcomer is first called at the next change.
    auto observers = observers_;
    for (const auto& observer : observers) observer();
}

}  // namespace zelvaro
