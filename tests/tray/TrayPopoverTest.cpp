/*
 * Checks where the popup is placed and what its view shows before and after loading. The placement
 * tests pass plain rectangles to a static function, so they need no window. The fixture instead
 * builds a real popup around a view and changes the readiness object they share.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

#include "AppTestEnvironment.h"
#include "model/ActualSelectedLayout.h"
#include "model/AppSettings.h"
#include "model/LayoutSelection.h"
#include "model/UserLayouts.h"
#include "model/ZelvaReady.h"
#include "tray/TrayPopover.h"
#include "tray/TrayPopupView.h"

namespace zelvaro {
namespace {

TEST(TrayPopoverPlacement, OpensBesideTheIconAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        QRect anchor;
        QPoint expected;
    };
    const QRect screen(0, 0, 1440, 900);
    const QSize size(240, 120);
    // The popup is centred on the anchor, then kept inside the screen. For the first case QRect's
    // centre is (700 + 723) / 2 = 711, and 711 - 120 = 591. In the right corner 1421 - 120 = 1301
    // is too far, so x becomes 1440 - 240 = 1200.
    const Case cases[] = {
        {"top panel, middle", QRect(700, 0, 24, 24), QPoint(591, 24)},
        {"top panel, right corner", QRect(1410, 2, 24, 22), QPoint(1200, 24)},
        {"bottom panel, left corner", QRect(4, 876, 24, 24), QPoint(0, 756)},
        {"bottom panel, middle", QRect(700, 870, 24, 24), QPoint(591, 750)},
        {"a point at the pointer", QRect(100, 300, 1, 1), QPoint(0, 301)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrayPopover::placement(c.anchor, size, screen), c.expected);
    }
    // On a second monitor the popup stays on that monitor.
    const QRect right(1440, 0, 1920, 1080);
    EXPECT_EQ(TrayPopover::placement(QRect(3350, 0, 24, 24), size, right), QPoint(3120, 24));
}

// Where the host does not say where the icon is, the anchor is the pointer on the panel: the
// popup opens beside the panel, never over it.
TEST(TrayPopoverPlacement, OpensBesideThePanelThatHoldsThePointer) {
    struct Case {
        const char* name;
        QRect area;  // the screen less the panel
        QRect anchor;
        QPoint expected;
    };
    const QSize size(240, 120);
    // Limiting to the area moves the popup off the panel: under the top one, y = 14 becomes 27.
    // Beside the left panel there is room below the pointer, 701 + 120 = 821 of 900, yet the popup
    // is expected above it, at 700 - 120 = 580.
    const Case cases[] = {
        {"27 px top panel", QRect(0, 27, 1440, 873), QRect(700, 13, 1, 1), QPoint(580, 27)},
        {"32 px bottom panel", QRect(0, 0, 1440, 868), QRect(700, 884, 1, 1), QPoint(580, 748)},
        {"48 px left panel", QRect(48, 0, 1392, 900), QRect(20, 700, 1, 1), QPoint(48, 580)},
        {"30 px right panel", QRect(0, 0, 1410, 900), QRect(1425, 100, 1, 1), QPoint(1170, 101)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrayPopover::placement(c.anchor, size, c.area), c.expected);
    }
}

class TrayPopupTest : public ::testing::Test {
  protected:
    void SetUp() override { AppTestEnvironment::desktop(); }

    ZelvaReady ready_;
    int quits_ = 0;
    // The lambda is called on the spot to fill the services while the members are being built,
    // which is before SetUp() runs.
    TrayPopover popover_{new TrayPopupView(ready_, "main", [this] {
        PanelServices services;
        services.layouts = &LayoutSelection::shared().layouts();
        services.selectedLayout = &LayoutSelection::shared().selected();
        services.settings = &AppSettings::shared();
        services.selection = &LayoutSelection::shared();
        services.quit = [this] { ++quits_; };
        return services;
    }())};
};

TEST_F(TrayPopupTest, ShowsTheLoadingTextUntilReady) {
    TrayPopupView* view = popover_.content();
    EXPECT_TRUE(view->isShowingLoadingView());
    auto* text = view->findChild<QLabel*>("loadingText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Zelvaro is loading...");
    // The popup is not shown in this test, so isVisible() would be false; isVisibleTo() asks
    // whether the label would appear if the view were shown.
    EXPECT_TRUE(text->isVisibleTo(view));
    auto* progress = view->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->maximum(), 0);  // indeterminate

    // The checks follow without running the event loop, so the view has to switch pages within
    // this call. The label is read again afterwards, so it must be hidden and not deleted.
    ready_.setReady(true);
    EXPECT_FALSE(view->isShowingLoadingView());
    EXPECT_TRUE(view->currentPageView()->isVisibleTo(view));
    EXPECT_FALSE(text->isVisibleTo(view));
}

}  // namespace
}  // namespace zelvaro
