#include <gtest/gtest.h>

#include <string>

#include "EnvironmentVariable.h"
#include "model/AppSettings.h"
#include "model/LayoutOverlay.h"
#include "model/LayoutSelection.h"
#include "support/ConsoleCapture.h"
#include "support/SimDesktop.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

// The only test that makes the process-wide selection; it lives on after it, in a folder
// that is gone, and no other test uses it.
TEST(ProcessWideObjectsTest, AreMadeOnceInTheDefaultFolderAndWiredTogether) {
    static SimDesktop desktop;
    desktop.setScreens({SimDesktop::makeScreen("laptop", {0, 0, 1440, 900}),
                        SimDesktop::makeScreen("external", {1440, 0, 1920, 1080})});
    desktop.movePointer({2000, 500});
    desktop.setSpace(7);
    Platform::install(desktop.platform());
    TemporaryFolder data;
    EnvironmentVariable xdg("XDG_DATA_HOME", data.root().string());
    EnvironmentVariable config("XDG_CONFIG_HOME", (data.root() / "config").string());
    ConsoleCapture console;

    const std::filesystem::path folder = data.root() / ZELVARO_APP_ID;
    LayoutSelection& selection = LayoutSelection::shared();
    EXPECT_EQ(&selection, &LayoutSelection::shared());
    UserLayouts& store = selection.layouts();
    EXPECT_EQ(store.folder(), folder);
    EXPECT_TRUE(std::filesystem::exists(folder / "UserLayouts.json"));
    // No overlay factory was installed: the layouts get overlays that do nothing.
    EXPECT_NE(dynamic_cast<NullLayoutOverlay*>(store.currentLayout()->layoutWindow.get()), nullptr);

    ActualSelectedLayout& mirror = selection.selected();
    EXPECT_EQ(mirror.selectedLayout(), "Default");
    EXPECT_TRUE(std::filesystem::exists(folder / "SpaceLayoutPreferences.json"));

    // The store reaches the mirror.
    ASSERT_TRUE(store.createLayout("Coding"));
    EXPECT_EQ(mirror.selectedLayout(), "Coding");

    SpaceLayoutPreferences& preferences = selection.preferences();
    preferences.setLayoutForCurrentSpace("Coding");
    EXPECT_EQ(data.read(std::string(ZELVARO_APP_ID) + "/SpaceLayoutPreferences.json"),
              R"([{"screen":1,"space":7},"Coding"])");

    // A desktop change on the installed platform reaches the shared settings, the editor,
    // the store and the mirror.
    selection.startObservingDesktops();
    selection.makeCurrent("Default");
    selection.openEditor();
    desktop.setSpace(8);
    EXPECT_FALSE(selection.isEditing());
    EXPECT_EQ(store.currentLayoutName(), "Default");
    desktop.setSpace(7);
    EXPECT_EQ(store.currentLayoutName(), "Coding");
    EXPECT_EQ(mirror.selectedLayout(), "Coding");

    AppSettings::shared().setSelectPerDesktopLayout(false);
    store.setCurrentLayoutName("Default");
    desktop.setSpace(8);
    desktop.setSpace(7);
    EXPECT_EQ(store.currentLayoutName(), "Default");
    AppSettings::shared().setSelectPerDesktopLayout(true);
    // The settings are kept in the config folder, not with the data files.
    EXPECT_TRUE(std::filesystem::exists(data.root() / "config" / ZELVARO_APP_ID / "Settings.json"));
}

}  // namespace
}  // namespace zelvaro
