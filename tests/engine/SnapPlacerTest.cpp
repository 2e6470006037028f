// Which size a drag away gives back after a run of snaps, dropped or scripted: a window that
// is still placed keeps the size it had before its first snap, one that is not placed records
// the size it has now.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/SectionSnapper.h"

namespace zelvaro {
namespace {

// "Mixed": section 1 the left half, section 2 a narrow column at the upper right; neither is
// as wide as the window, so every size given back shows.
constexpr Point overLeft{200, 300};
constexpr Point overRight{1350, 800};
constexpr WindowRect leftTarget{0, 0, 720, 900};
constexpr WindowRect rightTarget{1080, 0, 360, 450};
// The size the window's own application gives it while it is not placed.
constexpr Size resized{500, 350};

enum class Step {
    dropLeft,
    dropRight,
    dropLeftUnread,  // dropped while its size cannot be read
    scriptLeft,
    scriptRight,
    scriptNext,
    scriptDuringDrop,  // a key binding snaps it to the left while it is dragged to the right
    dragAway,
    resize,
};

struct PlacementCase {
    std::string name;
    // Failures name the case instead of dumping its bytes.
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Step> steps;
    Size givenBack;  // the size after a last drag away
};

class SnapPlacement : public EngineFixture, public testing::WithParamInterface<PlacementCase> {
  protected:
    SnapPlacement() {
        folder.write("UserLayouts.json",
                     R"({"Mixed":[{"widthPercentage":0.5,"heightPercentage":1,)"
                     R"("xPercentage":0,"yPercentage":0},{"widthPercentage":0.25,)"
                     R"("heightPercentage":0.5,"xPercentage":0.75,"yPercentage":0.5}]})");
        layouts->load();
        layouts->setCurrentLayoutName("Mixed");
        desktop.setActiveWindow(window);
    }

    void script(SectionSnapTarget target) {
        ASSERT_EQ(engine->snapActiveWindow(target).outcome, SectionSnapper::Outcome::snapped);
    }

    void run(Step step) {
        // Apart in time: no release is still reported late and no drag reads as a shake.
        desktop.advanceTime(1);
        switch (step) {
            case Step::dropLeft:
                snapTo(overLeft);
                EXPECT_EQ(bounds(), leftTarget);
                break;
            case Step::dropRight:
                snapTo(overRight);
                EXPECT_EQ(bounds(), rightTarget);
                break;
            case Step::dropLeftUnread:
                desktop.failWindowInfo(window, true);
                snapTo(overLeft);
                desktop.failWindowInfo(window, false);
                break;
            case Step::scriptLeft:
                script(SectionSnapTarget::section(1));
                break;
            case Step::scriptRight:
                script(SectionSnapTarget::section(2));
                break;
            case Step::scriptNext:
                script(SectionSnapTarget::next());
                break;
            case Step::scriptDuringDrop:
                desktop.pressModifier(modifierControl);
                dragFromTitleBar({overRight});
                script(SectionSnapTarget::section(1));
                desktop.releaseButton();
                desktop.releaseModifier(modifierControl);
                EXPECT_EQ(bounds(), rightTarget);
                break;
            case Step::dragAway:
                dragFromTitleBar({{1000, 440}});
                desktop.releaseButton();
                EXPECT_FALSE(placed());
                break;
            case Step::resize:
                desktop.setSize(window, resized);
                break;
        }
        desktop.flush();
    }
};

TEST_P(SnapPlacement, ADragAwayGivesBackTheSizeFromBeforeThePlacement) {
    const PlacementCase& c = GetParam();
    for (const Step step : c.steps) run(step);
    ASSERT_TRUE(placed());
    run(Step::dragAway);
    EXPECT_EQ(bounds().size(), c.givenBack);
}

const Size before = windowStart.size();

INSTANTIATE_TEST_SUITE_P(
    Engine, SnapPlacement,
    testing::Values(
        // A drag of a placed window is a drag away at its first move: the drop finds the
        // size given back, and records it.
        PlacementCase{"DropAfterDrop", {Step::dropLeft, Step::dropRight}, before},
        PlacementCase{"DropAfterScript", {Step::scriptLeft, Step::dropRight}, before},
        PlacementCase{"ScriptAfterScript", {Step::scriptLeft, Step::scriptRight}, before},
        PlacementCase{"ScriptAfterDrop", {Step::dropLeft, Step::scriptRight}, before},
        PlacementCase{
            "NextThreeTimes", {Step::scriptNext, Step::scriptNext, Step::scriptNext}, before},
        // Dropped while the scripted snap still holds it: the drop keeps the size from before.
        PlacementCase{"DropOnAWindowStillPlaced", {Step::scriptDuringDrop}, before},
        // Not placed once dragged away: the next snap records the size it has then.
        PlacementCase{"ScriptAfterADragAway",
                      {Step::dropLeft, Step::dragAway, Step::resize, Step::scriptRight},
                      resized},
        PlacementCase{"DropAfterADragAway",
                      {Step::scriptLeft, Step::dragAway, Step::resize, Step::dropRight},
                      resized},
        // No size was read before its first snap, so there is none to give back: a section's
        // size is never taken for it.
        PlacementCase{"ScriptAfterASnapThatReadNoSize",
                      {Step::dropLeftUnread, Step::scriptRight},
                      rightTarget.size()}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zelvaro
