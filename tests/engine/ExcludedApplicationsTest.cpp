// Windows of excluded applications: no overlay on a drag, no snap at the drop, no size given
// back, and a scripted snap refused.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFixture.h"
#include "engine/SectionSnapper.h"

namespace zelvaro {
namespace {

class ExcludedApplicationsTest : public EngineFixture {
  protected:
    ExcludedApplicationsTest() {
        settings.addExcludedApplication("Gimp");
        excluded = desktop.createWindow(windowStart, {.title = "Image", .application = "Gimp"});
        other = desktop.createWindow(windowStart, {.title = "Shell", .application = "XTerm"});
    }

    // Drags `dragged` from the title bar over the upper-right section and drops it, the key
    // pressed before the drag or at its first step.
    void dragAndDrop(ClientWindow dragged, bool keyFirst) {
        // Right after a release a held button is not believed.
        desktop.advanceTime(1);
        if (keyFirst) desktop.pressModifier(modifierControl);
        desktop.dragWindow(dragged, titleBar, {{1000, 700}});
        if (!keyFirst) desktop.pressModifier(modifierControl);
        shownDuringDrag = overlay("Corners").isShown();
        desktop.dragWindow(dragged, desktop.mouseLocation(), {overUpperRight});
        desktop.releaseButton();
        desktop.releaseModifier(modifierControl);
        desktop.flush();
    }

    ClientWindow excluded;
    ClientWindow other;
    bool shownDuringDrag = false;
};

TEST_F(ExcludedApplicationsTest, ADragShowsNoOverlayAndTheDropMovesNothing) {
    for (const bool keyFirst : {true, false}) {
        SCOPED_TRACE(keyFirst ? "key before the drag" : "key during the drag");
        dragAndDrop(excluded, keyFirst);
        EXPECT_FALSE(shownDuringDrag);
        EXPECT_NE(*desktop.boundsOf(excluded), upperRightTarget);
        EXPECT_FALSE(tracker().sizeFallback().placedWindows().contains(excluded));

        // The same drag of another application's window snaps it.
        dragAndDrop(other, keyFirst);
        EXPECT_TRUE(shownDuringDrag);
        EXPECT_EQ(*desktop.boundsOf(other), upperRightTarget);
        desktop.setFrame(other, windowStart);
        desktop.flush();
    }
}

TEST_F(ExcludedApplicationsTest, AWindowSnappedBeforeItsApplicationWasExcludedKeepsItsSize) {
    settings.removeExcludedApplication("Gimp");
    dragAndDrop(excluded, true);
    ASSERT_EQ(*desktop.boundsOf(excluded), upperRightTarget);
    settings.addExcludedApplication("Gimp");

    desktop.advanceTime(1);
    desktop.dragWindow(excluded, {1000, 890}, {{900, 600}});
    desktop.releaseButton();
    desktop.flush();
    EXPECT_EQ(desktop.boundsOf(excluded)->size(), upperRightTarget.size());
}

TEST_F(ExcludedApplicationsTest, AScriptedSnapIsRefusedWithTheApplicationsName) {
    desktop.setActiveWindow(excluded);
    const SectionSnapper::Result result = engine->snapActiveWindow(SectionSnapTarget::section(2));
    desktop.flush();
    EXPECT_EQ(result.outcome, SectionSnapper::Outcome::excludedApplication);
    EXPECT_EQ(result.applicationName, "Gimp");
    EXPECT_EQ(*desktop.boundsOf(excluded), windowStart);

    // A window whose application is not known is never taken for an excluded one.
    desktop.setActiveWindow(window);
    EXPECT_EQ(engine->snapActiveWindow(SectionSnapTarget::section(2)).outcome,
              SectionSnapper::Outcome::snapped);
}

}  // namespace
}  // namespace zelvaro
