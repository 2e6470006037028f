/*
 * Drives a tray controller through its icon signal, its menu actions and a synthetic mouse press,
 * then checks which panel is visible and which layout is selected. The fixtures first set up the
 * status item, then hand over the services that the popup works on. Layouts and the selection come
 * from the shared LayoutSelection, so the tests that create layouts delete them and choose the
 * earlier one again. A second fixture adds a controller that is launched while its tray callback
 * answers false, which gives it a panel window before the tray appears.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AppTestEnvironment.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/SpaceLayoutPreferences.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "tray/PanelWindow.h"
#include "tray/TrayController.h"
#include "tray/TrayPopover.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {
namespace {

// The icon, its menu and the popup on the process-wide selection, with the quits recorded.
class TrayControllerTest : public ::testing::Test {
  protected:
    // GoogleTest builds the members before SetUp() runs, so the controller already exists here and
    // gets its icon and popup only after desktop() has been called.
    void SetUp() override {
        AppTestEnvironment::desktop();
        tray_.setupStatusItem();
        PanelServices services;
        LayoutSelection& selection = LayoutSelection::shared();
        services.layouts = &selection.layouts();
        services.selectedLayout = &selection.selected();
        services.settings = &AppSettings::shared();
        services.selection = &selection;
        // Adds to the same counter as the callback given to the constructor, so a test that
        // expects 1 also fails if one quit reaches both.
        services.quit = [this] { ++quits_; };
        tray_.setupPopover(services);
    }

    // Declared ahead of tray_, which is built from it: members are constructed in this order and
    // destroyed in reverse, so it outlives the controller.
    ZelvaReady ready_;
    int quits_ = 0;
    TrayController tray_{ready_, [this] { ++quits_; }, [] { return true; }};
};

TEST_F(TrayControllerTest, TheTrayIconTogglesThePopup) {
    QSystemTrayIcon* icon = tray_.statusItem();
    TrayPopover* popover = tray_.popover();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(icon->toolTip(), "Zelvaro");
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_FALSE(popover->isVisible());
    // Its view waits until the popup is first wanted.
    EXPECT_FALSE(popover->hasContent());

    // Emitting the signal stands in for a real click, so no desktop tray has to deliver one.
    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(popover->isVisible());
    ASSERT_TRUE(popover->hasContent());
    EXPECT_TRUE(popover->content()->isVisible());
    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(popover->isVisible());
    // Other clicks (the context menu, a double click's second half) leave it alone.
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(popover->isVisible());

    // A click elsewhere closes it.
    emit icon->activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(popover->isVisible());
    // In the popup's own coordinates this lies 50 pixels past its right and bottom edges. The
    // press is still sent to the popup itself, which has to tell from the position that the click
    // missed it.
    const QPointF outside(popover->width() + 50, popover->height() + 50);
    QMouseEvent press(QEvent::MouseButtonPress, outside, popover->mapToGlobal(outside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popover, &press);
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(TrayControllerTest, TheTrayMenuOffersThePanelTheLayoutsAndQuit) {
    UserLayouts& layouts = LayoutSelection::shared().layouts();
    const std::string before = LayoutSelection::shared().selected().selectedLayout();
    ASSERT_TRUE(layouts.createLayout("Menu Choice"));
    // Creating selects the new layout; the menu follows the store and the selection.
    LayoutSelection::shared().selected().setSelectedLayout(before);

    // Reads the menu afresh on each call, so the same lambda serves before and after a choice. The
    // flag in each pair is the check mark, which only the selected layout should carry.
    const auto entries = [&] {
        std::vector<std::pair<std::string, bool>> found;
        for (QAction* action : tray_.trayMenu()->actions()) {
            if (action->isSeparator()) continue;
            found.emplace_back(action->text().toStdString(), action->isChecked());
        }
        return found;
    };
    std::vector<std::pair<std::string, bool>> expected{{"Open Zelvaro", false}};
    // Expects the names in the store's own order. This full list fits only while the store is
    // small enough for the menu; the test with many layouts covers the shortened form.
    for (const auto& [name, layout] : layouts.layouts())
        expected.emplace_back(name, name == before);
    expected.emplace_back("Quit Zelvaro", false);
    EXPECT_EQ(entries(), expected);

    // Choosing one selects it as the picker does: current, and remembered for this desktop.
    for (QAction* action : tray_.trayMenu()->actions()) {
        if (action->text() == QStringLiteral("Menu Choice")) action->trigger();
    }
    EXPECT_EQ(LayoutSelection::shared().selected().selectedLayout(), "Menu Choice");
    EXPECT_EQ(layouts.currentLayoutName(), "Menu Choice");
    EXPECT_EQ(LayoutSelection::shared().preferences().layoutForCurrentSpace(), "Menu Choice");
    const auto after = entries();
    EXPECT_TRUE(std::find(after.begin(), after.end(),
                          std::pair<std::string, bool>{"Menu Choice", true}) != after.end());

    // The comparison of entries above fixed the order, so the first action is the one that opens
    // the panel and the last one quits.
    tray_.trayMenu()->actions().front()->trigger();
    EXPECT_TRUE(tray_.popover()->isVisible()) << "Open Zelvaro opens the popup";
    tray_.popover()->close();
    tray_.trayMenu()->actions().back()->trigger();
    EXPECT_EQ(quits_, 1);

    layouts.deleteLayout("Menu Choice");
    LayoutSelection::shared().choose(before);
}

// Started without a tray: the panel window. A tray that starts later takes over from it, unless
// the user has moved it; while it is open the icon brings it forward, never a second panel.
class TrayStartedLaterTest : public TrayControllerTest {
  protected:
    // The callback has to answer false while openPanelAtLaunch() runs and true once the window is
    // up, which is the order of a tray that starts late. A failed ASSERT here skips the test body,
    // so the tests use panelWindow() without a null check.
    void SetUp() override {
        TrayControllerTest::SetUp();
        trayShown_ = false;
        later_.setupStatusItem();
        PanelServices services;
        LayoutSelection& selection = LayoutSelection::shared();
        services.layouts = &selection.layouts();
        services.selectedLayout = &selection.selected();
        services.settings = &AppSettings::shared();
        services.selection = &selection;
        services.quit = [] {};
        later_.setupPopover(services);
        later_.openPanelAtLaunch();
        ASSERT_NE(later_.panelWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(later_.panelWindow()));
        trayShown_ = true;
    }

    bool trayShown_ = false;
    // The callback reads trayShown_ at each call through the captured this, so changing the flag
    // later is seen by a controller that is already built.
    TrayController later_{ready_, [] {}, [this] { return trayShown_; }};
};

TEST_F(TrayStartedLaterTest, ThePanelWindowClosesWhenTheTrayAppears) {
    // The window manager places the new window: no move of the user's.
    PanelWindow* window = later_.panelWindow();
    // A single move after the launch counts as placement, so the window is still free to close
    // when the tray appears.
    window->move(window->pos() + QPoint(300, 200));
    later_.trayHostAppeared();
    // The window is asked for again after it has closed, so the controller must still hold it and
    // not return null.
    EXPECT_FALSE(later_.panelWindow()->isVisible());
    emit later_.statusItem()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(later_.popover()->isVisible());
    EXPECT_FALSE(later_.panelWindow()->isVisible());
}

TEST_F(TrayStartedLaterTest, APanelWindowTheUserMovedStaysAndTheIconBringsItForward) {
    PanelWindow* window = later_.panelWindow();
    // Placed by the window manager, then moved by the user.
    window->move(window->pos() + QPoint(300, 200));
    // The second move is what marks the window as the user's. The offset differs from zero, so the
    // position really changes.
    window->move(window->pos() + QPoint(40, 30));
    later_.trayHostAppeared();
    EXPECT_TRUE(window->isVisible());
    emit later_.statusItem()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(later_.popover()->isVisible()) << "two panels at once";
    // Asking for the panel directly must end at the same window as a click on the icon.
    later_.openPanel();
    EXPECT_FALSE(later_.popover()->isVisible()) << "two panels at once";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TrayControllerTest, WithManyLayoutsTheMenuNamesTheFirstAndTheSelectedOneAndOpensThePanel) {
    UserLayouts& layouts = LayoutSelection::shared().layouts();
    const std::string before = LayoutSelection::shared().selected().selectedLayout();
    std::vector<std::string> made;
    // Five more than the menu's limit, so some names must be left out whatever else the store
    // holds.
    for (std::size_t i = 0; i < TrayController::trayMenuLayouts + 5; ++i) {
        // The padding keeps text order equal to creation order: "Many 09" comes before "Many 10",
        // whereas "Many 9" would come after it.
        made.push_back("Many " + std::string(i < 10 ? "0" : "") + std::to_string(i));
        ASSERT_TRUE(layouts.createLayout(made.back()));
    }
    // The last made is selected, and sorts after every other.
    const std::string selected = made.back();
    ASSERT_EQ(LayoutSelection::shared().selected().selectedLayout(), selected);

    std::vector<std::string> names;
    QAction* more = nullptr;
    for (QAction* action : tray_.trayMenu()->actions()) {
        if (action->isSeparator()) continue;
        names.push_back(action->text().toStdString());
        if (action->text() == QStringLiteral("More Layouts…")) more = action;
    }
    std::vector<std::string> expected{"Open Zelvaro"};
    for (const auto& [name, layout] : layouts.layouts()) {
        // The extra one counts the opening entry already in the list. With a limit of 3, the loop
        // would stop at four entries: that one and three names.
        if (expected.size() == TrayController::trayMenuLayouts + 1) break;
        expected.push_back(name);
    }
    // Added by hand because the selected layout lies beyond the cut; were it among the first
    // names, it would be expected twice.
    expected.push_back(selected);
    expected.emplace_back("More Layouts…");
    expected.emplace_back("Quit Zelvaro");
    EXPECT_EQ(names, expected);
    ASSERT_NE(more, nullptr);
    more->trigger();
    EXPECT_TRUE(tray_.popover()->isVisible()) << "the rest are in the panel";
    tray_.popover()->close();

    // The selected layout is among those deleted, so the earlier selection is restored only after
    // the loop.
    for (const std::string& name : made) layouts.deleteLayout(name);
    LayoutSelection::shared().choose(before);
}

}  // namespace
}  // namespace zelvaro
