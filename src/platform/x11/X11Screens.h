#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CoordinateSpace.h"
#include "platform/ScreenSource.h"

class QObject;

namespace zelvaro {

class XcbConnection;
class X11WindowGeometry;

// Monitors from RandR 1.5, primary first. A monitor's visible frame leaves out the panels
// that reserve space on it (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT, of the managed
// clients). The primary monitor anchors both point-based coordinate systems.
// Once screen changes are observed, monitors and struts are kept between calls and read
// again only after the server says they changed (RandR, a configure of the root, a panel's
// strut, or a new client list or work area): the engine asks for them several times per
// window move. A change of a monitor or of its work area is reported to the observers.
class X11Screens : public ScreenSource {
  public:
    struct Monitor {
        std::string name;
        DeviceRect rect;
        bool primary = false;
        // From the monitor's first output: its EDID's identity and its name; a monitor
        // without outputs (one made by `xrandr --setmonitor … none`) goes by its own name.
        std::string edid;
        std::string connector;
        bool operator==(const Monitor&) const = default;
    };
    // _NET_WM_STRUT_PARTIAL's twelve values: left, right, top, bottom widths, then the
    // start and end of each along its edge.
    using Strut = std::array<std::uint32_t, 12>;

    X11Screens(XcbConnection& connection, const X11WindowGeometry& geometry, double scale);
    ~X11Screens() override;

    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    void observeScreenChanges(std::function<void()> onChange) override;

    // Device-pixel monitors, primary first; the whole root when RandR says nothing.
    std::vector<Monitor> monitors() const;
    CoordinateSpace coordinateSpace() const;
    // The work area of the monitor holding the rectangle's centre (else the primary's).
    DeviceRect workAreaOf(const DeviceRect& rect) const;
    double scale() const { return scale_; }

    static std::vector<Monitor> primaryFirst(std::vector<Monitor> monitors);
    // "manufacturer-product-serial" (e.g. "DEL-A0B1-77") of an EDID block; empty when the
    // bytes are not one.
    static std::string edidIdentity(const std::uint8_t* data, std::size_t size);
    // The part of `monitor` that no strut covers; the root is `rootWidth` x `rootHeight`.
    static DeviceRect visibleArea(const DeviceRect& monitor, const std::vector<Strut>& struts,
                                  std::int32_t rootWidth, std::int32_t rootHeight);
    // A _NET_WM_STRUT (four values) as the equivalent partial strut spanning whole edges.
    static Strut fromPlainStrut(const std::vector<std::uint32_t>& values);

    // Event handling, called by the connection's dispatch table. A root property changed:
    // panels come and go with the client list and the work area.
    void propertyChanged(const xcb_property_notify_event_t& event);
    // A configure of the root: its size changed.
    void configured(const xcb_configure_notify_event_t& event);
    // The root was resized or RandR announced a change of monitors.
    void layoutChanged();

  private:
    // Fills each monitor's EDID identity and connector from its first RandR output (none
    // for a monitor without outputs).
    void describeOutputs(std::vector<Monitor>& monitors,
                         const std::vector<std::uint32_t>& outputs) const;
    std::vector<Strut> struts() const;
    // Each monitor's work area: its rectangle less the struts that touch it.
    std::vector<DeviceRect> workAreas(const std::vector<Monitor>& monitors) const;
    // Asks for the property changes of a window that holds a strut.
    void watch(xcb_window_t panel) const;
    void scheduleReport();
    std::vector<Screen> toScreens(const std::vector<Monitor>& monitors) const;
    void reportIfChanged();

    XcbConnection& connection_;
    const X11WindowGeometry& geometry_;
    double scale_;
    std::vector<std::function<void()>> observers_;
    std::vector<Monitor> lastMonitors_;
    std::vector<DeviceRect> lastWorkAreas_;
    bool reportPending_ = false;
    bool caching_ = false;
    mutable std::optional<std::vector<Monitor>> monitorCache_;
    mutable std::optional<std::vector<Strut>> strutCache_;
    std::unique_ptr<QObject> context_;
};

}  // namespace zelvaro
