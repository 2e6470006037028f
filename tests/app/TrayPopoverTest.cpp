/*
 * Checks where the tray popup is placed, what its view shows before and after readiness, and which
 * closing clicks Qt may replay. Placement is called with plain rectangles and needs no popup
 * object, while the popup tests share a fixture whose ready_ switches the view from loading text
 * to page. The last test covers the fallback for version texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

#include "AppTestEnvironment.h"
#include "app/AppVersion.h"
#include "model/ActualSelectedLayout.h"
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
    // The popup is centred on the anchor, then kept on the screen: the first anchor's centre is x
    // 711, and 711 - 120 gives 591. In the right corner 1421 - 120 = 1301 is held back to 1440 -
    // 240 = 1200. At the bottom it sits above the anchor, 876 - 120 = 756.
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
    // Centring would give 3361 - 120 = 3241; this monitor ends at 3360, so x stops at 3360 - 240 =
    // 3120.
    EXPECT_EQ(TrayPopover::placement(QRect(3350, 0, 24, 24), size, right), QPoint(3120, 24));
}

class TrayPopupTest : public ::testing::Test {
  protected:
    void SetUp() override { AppTestEnvironment::desktop(); }

    // Declared before popover_, since members are built in this order and popover_'s initialiser
    // uses ready_.
    ZelvaReady ready_;
    int quits_ = 0;
    TrayPopover popover_{new TrayPopupView(ready_, "main", UserLayouts::shared(),
                                           ActualSelectedLayout::shared(), [this] { ++quits_; })};
};

TEST_F(TrayPopupTest, ShowsTheLoadingTextUntilReady) {
    TrayPopupView* view = popover_.content();
    EXPECT_TRUE(view->isShowingLoadingView());
    auto* text = view->findChild<QLabel*>("loadingText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Zelvaro is loading...");
    // The popup is never shown in this test, so isVisible() would be false; isVisibleTo asks
    // whether the label would show along with the view.
    EXPECT_TRUE(text->isVisibleTo(view));
    auto* progress = view->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->maximum(), 0);  // indeterminate

    ready_.setReady(true);
    EXPECT_FALSE(view->isShowingLoadingView());
    EXPECT_TRUE(view->currentPageView()->isVisibleTo(view));
    EXPECT_FALSE(text->isVisibleTo(view));
    // Any page name shows the main page for now.
    view->setPage("rename");
    EXPECT_EQ(view->page(), "rename");
    EXPECT_TRUE(view->currentPageView()->isVisibleTo(view));
}

TEST_F(TrayPopupTest, AClickOnTheIconThatClosesThePopupIsNotReplayedToIt) {
    const QRect icon(700, 0, 24, 24);
    struct Case {
        const char* name;
        QPoint globalPress;
        bool replayed;
    };
    const Case cases[] = {
        {"on the icon", QPoint(710, 10), false},
        {"elsewhere", QPoint(50, 600), true},
    };
    // Both cases use the same popover, so the second also proves that the attribute set by the
    // first is cleared again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popover_.showNextTo(icon);
        ASSERT_TRUE(popover_.isVisible());
        EXPECT_GE(popover_.y(), icon.bottom());
        const QPointF local = popover_.mapFromGlobal(QPointF(c.globalPress));
        QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(c.globalPress), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&popover_, &press);
        EXPECT_FALSE(popover_.isVisible());
        EXPECT_EQ(popover_.testAttribute(Qt::WA_NoMouseReplay), !c.replayed);
    }
}

TEST(AppVersionText, MissingTextsReadUnknown) {
    EXPECT_EQ(versionTextOrUnknown(nullptr), "Unknown");
    EXPECT_EQ(versionTextOrUnknown(""), "Unknown");
    EXPECT_EQ(versionTextOrUnknown("0.1.0"), "0.1.0");
    EXPECT_FALSE(appVersion().empty());
    EXPECT_FALSE(buildNumber().empty());
}

}  // namespace
}  // namespace zelvaro
