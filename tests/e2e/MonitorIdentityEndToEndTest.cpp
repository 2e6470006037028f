/*
 * Checks that a layout chosen on a monitor stays with that monitor when the monitor list changes,
 * using a real X server under Openbox. The server's output gets an EDID before the backend
 * connects, so one monitor is known by its EDID and the other by its connector name. Choices are
 * made by moving the pointer onto a monitor, compared with the saved JSON, then looked up again
 * after each change of monitors. The fixture's helpers share one backend, which the test creates
 * itself before calling any of them.
 */
#include <gtest/gtest.h>

#include <xcb/randr.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/BackendEvents.h"
#include "e2e/harness/TestDesktop.h"
#include "model/SpaceLayoutPreferences.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11DesktopSpaces.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro::e2e {
namespace {

// Gives the server's one output an EDID: a maker "DEL", product 0xA0B1, serial 77.
void setFakeEdid(TestDesktop& desktop) {
    xcb_connection_t* c = desktop.connection();
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, desktop.root()), nullptr));
    ASSERT_TRUE(resources);
    ASSERT_GT(xcb_randr_get_screen_resources_current_outputs_length(resources.get()), 0);
    const xcb_randr_output_t output =
        xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 4, "EDID"), nullptr));
    ASSERT_TRUE(atom);
    // The bytes not listed are zero, which fills the block to 128.
    std::array<std::uint8_t, 128> edid{0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00,
                                       0x10, 0xac, 0xb1, 0xa0, 0x4d, 0x00, 0x00, 0x00};
    // Checking the request waits for the server's answer, so the property is in place when this
    // function returns; a null error means success.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        c,
        xcb_randr_change_output_property_checked(c, output, atom->atom, XCB_ATOM_INTEGER, 8,
                                                 XCB_PROP_MODE_REPLACE, edid.size(), edid.data())));
    ASSERT_FALSE(error) << "the server refused the EDID property";
}

class MonitorIdentityEndToEndTest : public ::testing::Test {
  protected:
    // The desktop is 4320 wide, more than these two monitors need, to leave room for the later
    // layout that ends at 3360 + 960.
    MonitorIdentityEndToEndTest()
        : desktop_({.windowManager = WindowManager::openbox,
                    .width = 4320,
                    .height = 1080,
                    .monitors = {{"Left", {0, 0, 1440, 900}}, {"Right", {1440, 0, 1920, 1080}}}}) {}

    std::vector<std::string> ids() {
        std::vector<std::string> names;
        for (const Screen& screen : backend_->screens().screens()) names.push_back(screen.id);
        return names;
    }
    // Waits until the backend lists exactly these names in this order, since lookups made earlier
    // would still use the old list.
    void plug(const std::vector<TestMonitor>& monitors) {
        std::vector<std::string> wanted;
        for (const TestMonitor& monitor : monitors) wanted.push_back(monitor.name);
        SCOPED_TRACE("plugging " + std::to_string(wanted.size()) + " monitors");
        desktop_.setMonitors(monitors);
        ASSERT_TRUE(waitUntil([&] { return ids() == wanted; })) << "the monitors were not seen";
    }
    // The call that stores the choice names no monitor, so the pointer is first put 100 pixels
    // inside the wanted one.
    void chooseOn(SpaceLayoutPreferences& preferences, const Rect& monitor,
                  const std::string& name) {
        desktop_.movePointer(monitor.x + 100, monitor.y + 100);
        preferences.setLayoutForCurrentSpace(name);
    }
    // Lookups go by list position, so the name is turned into its present index each time. An
    // empty result can mean no choice was made; an unknown monitor also records a failure.
    std::optional<std::string> chosenOn(SpaceLayoutPreferences& preferences,
                                        const std::string& monitor) {
        const std::vector<std::string> names = ids();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == monitor) {
                return preferences.layoutForScreen(i, backend_->spaces().currentSpaceId().value());
            }
        }
        ADD_FAILURE() << "no monitor " << monitor;
        return std::nullopt;
    }
    std::unique_ptr<SpaceLayoutPreferences> makePreferences() {
        return std::make_unique<SpaceLayoutPreferences>(
            folder_.path(), SpaceLayoutPreferences::Dependencies{
                                &backend_->screens(), &backend_->pointer(), &backend_->spaces()});
    }

    // Members are destroyed in reverse order, so the backend goes before the desktop it is
    // connected to.
    TestDesktop desktop_;
    std::unique_ptr<X11Backend> backend_;
    BackendEvents events_;
    TemporaryFolder folder_;
    ConsoleCapture console_;
};

TEST_F(MonitorIdentityEndToEndTest, EachMonitorFindsItsChoiceAfterUnplugAndReplug) {
    setFakeEdid(desktop_);
    // A fatal assertion in a helper only leaves that helper, so the test has to stop here itself.
    if (HasFatalFailure()) return;
    backend_ = std::make_unique<X11Backend>(desktop_.display().c_str());
    events_.attach(*backend_);
    ASSERT_EQ(ids(), (std::vector<std::string>{"Left", "Right"}));
    const std::vector<Screen> screens = backend_->screens().screens();
    EXPECT_EQ(screens[0].edid, "DEL-A0B1-77");
    EXPECT_EQ(screens[1].edid, "");
    EXPECT_EQ(screens[1].connector, "Right");

    auto preferences = makePreferences();
    chooseOn(*preferences, {0, 0, 1440, 900}, "Coding");
    chooseOn(*preferences, {1440, 0, 1920, 1080}, "Writing");
    // The comparison is on exact text, so key order and spacing count too.
    EXPECT_EQ(folder_.read("SpaceLayoutPreferences.json"),
              R"([{"screen":0,"space":0,"monitor":"edid:DEL-A0B1-77"},"Coding",)"
              R"({"screen":1,"space":0,"monitor":"connector:Right"},"Writing"])");

    // Right goes; another monitor takes its place in the list and finds nothing of Right's.
    plug({{"Left", {0, 0, 1440, 900}}, {"Middle", {1440, 0, 1920, 1080}}});
    EXPECT_EQ(chosenOn(*preferences, "Left"), "Coding");
    // Middle now has index 1, the one saved with "Writing"; matching by index alone would wrongly
    // return that.
    EXPECT_EQ(chosenOn(*preferences, "Middle"), std::nullopt);

    // Right comes back after Middle: a place further down the list.
    plug({{"Left", {0, 0, 1440, 900}},
          {"Middle", {1440, 0, 1920, 1080}},
          {"Right", {3360, 0, 960, 1080}}});
    EXPECT_EQ(chosenOn(*preferences, "Left"), "Coding");
    EXPECT_EQ(chosenOn(*preferences, "Middle"), std::nullopt);
    // Right was saved at index 1 and is now at 2, with another size, so its connector name has to
    // find the choice.
    EXPECT_EQ(chosenOn(*preferences, "Right"), "Writing");

    // A later start reads the same from the file.
    auto reread = makePreferences();
    EXPECT_EQ(chosenOn(*reread, "Right"), "Writing");
    EXPECT_EQ(chosenOn(*reread, "Left"), "Coding");
}

}  // namespace
}  // namespace zelvaro::e2e
