#include "platform/gnome/GnomeDisplayConfig.h"

#include <gtest/gtest.h>

#include "model/MonitorIdentity.h"

namespace zelvaro {
namespace {

using Known = GnomeDisplayConfig::Monitor;

// Mutter lists its logical monitors in an order of its own: each shell monitor takes the
// identity of the one that starts where it does, whatever their order, and the screens
// carry it, so that two identical monitors are still told apart by connector.
TEST(GnomeDisplayConfig, MonitorsTakeTheIdentityOfTheLogicalMonitorAtTheirOrigin) {
    std::vector<GnomeMonitor> monitors = {
        {{0, 0, 1920, 1080}, {0, 32, 1920, 1048}, 1.0, "stale", "stale"},
        {{1920, 180, 1440, 900}, {1920, 212, 1440, 868}, 2.0, {}, {}},
        {{3360, 0, 1280, 1024}, {3360, 0, 1280, 1024}, 1.0, "stale", "stale"},
    };
    const std::vector<Known> known = {
        {{1920, 180}, "DP-2", "DEL", "DELL U2415", "7MT0186"},
        {{0, 0}, "DP-1", "DEL", "DELL U2415", "7MT0186"},
        // None at the third monitor's origin: it was read before a change.
        {{3000, 0}, "HDMI-1", "GSM", "0x5b7f", "0x0001e240"},
    };
    GnomeDisplayConfig::identify(monitors, known);
    EXPECT_EQ(monitors[0].connector, "DP-1");
    EXPECT_EQ(monitors[0].edid, "DEL-DELL U2415-7MT0186");
    EXPECT_EQ(monitors[1].connector, "DP-2");
    EXPECT_EQ(monitors[1].edid, monitors[0].edid);
    EXPECT_EQ(monitors[2].connector, "");
    EXPECT_EQ(monitors[2].edid, "");

    GnomeShellState state;
    state.setMonitors(monitors, 1);
    const std::vector<Screen> screens = state.screens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].connector, "DP-2");
    EXPECT_EQ(monitorIdentities(screens),
              (std::vector<std::string>{"edid:DEL-DELL U2415-7MT0186@DP-2",
                                        "edid:DEL-DELL U2415-7MT0186@DP-1", ""}));
}

TEST(GnomeDisplayConfig, EdidTextLeavesOutWhatMutterDoesNotKnow) {
    struct Case {
        const char* name;
        Known monitor;
        const char* text;
    };
    const Case cases[] = {
        {"all known", {{}, "DP-1", "DEL", "DELL U2415", "7MT0186"}, "DEL-DELL U2415-7MT0186"},
        // Mutter writes the numbers when the EDID has no name or serial text.
        {"codes", {{}, "DP-1", "GSM", "0x5b7f", "0x0001e240"}, "GSM-0x5b7f-0x0001e240"},
        {"no EDID", {{}, "eDP-1", "unknown", "unknown", "unknown"}, ""},
        {"nothing", {{}, "eDP-1", "", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GnomeDisplayConfig::edidText(c.monitor), c.text);
    }
}

}  // namespace
}  // namespace zelvaro
