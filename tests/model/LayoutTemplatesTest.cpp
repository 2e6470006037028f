#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/ActualSelectedLayout.h"
#include "model/LayoutTemplates.h"
#include "model/UserLayouts.h"
#include "support/FakeLayoutOverlay.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

const char* nameOf(LayoutTemplate layoutTemplate) {
    switch (layoutTemplate) {
        case LayoutTemplate::empty:
            return "empty";
        case LayoutTemplate::twoColumns:
            return "two columns";
        case LayoutTemplate::threeColumns:
            return "three columns";
        case LayoutTemplate::twoRows:
            return "two rows";
        case LayoutTemplate::grid:
            return "grid";
        case LayoutTemplate::priorityGrid:
            return "priority grid";
    }
    return "?";
}

// Each template's sections exactly, in the order they are numbered: left to right, top row
// first (fractions are measured from the bottom).
TEST(LayoutTemplatesTest, SectionsAreExactAndNumberedInReadingOrder) {
    struct Case {
        LayoutTemplate layoutTemplate;
        std::vector<SectionConfig> sections;  // width, height, x, y
    };
    const double third = 1.0 / 3;
    const Case cases[] = {
        {LayoutTemplate::empty, {defaultSection}},
        {LayoutTemplate::twoColumns, {{0.5, 1, 0, 0}, {0.5, 1, 0.5, 0}}},
        {LayoutTemplate::threeColumns,
         {{third, 1, 0, 0}, {third, 1, third, 0}, {third, 1, 2.0 / 3, 0}}},
        {LayoutTemplate::twoRows, {{1, 0.5, 0, 0.5}, {1, 0.5, 0, 0}}},
        {LayoutTemplate::grid,
         {{0.5, 0.5, 0, 0.5}, {0.5, 0.5, 0.5, 0.5}, {0.5, 0.5, 0, 0}, {0.5, 0.5, 0.5, 0}}},
        {LayoutTemplate::priorityGrid, {{0.25, 1, 0, 0}, {0.5, 1, 0.25, 0}, {0.25, 1, 0.75, 0}}},
    };
    ASSERT_EQ(std::size(cases), layoutTemplates.size()) << "every template has its row";
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.layoutTemplate));
        EXPECT_EQ(templateSections(c.layoutTemplate), c.sections);
    }
}

// What a user relies on without reading the numbers: every part of the screen is in exactly
// one section, so a window dropped anywhere lands in one and no two sections fight over a
// place. Checked on a grid of sample points, the cells' edges among them.
TEST(LayoutTemplatesTest, EveryTemplateButTheEmptyOneTilesTheScreen) {
    const auto contains = [](const SectionConfig& s, double x, double y) {
        // Half-open, so a shared edge belongs to one side only.
        return x >= s.xPercentage && x < s.xPercentage + s.widthPercentage && y >= s.yPercentage &&
               y < s.yPercentage + s.heightPercentage;
    };
    constexpr int steps = 24;  // a multiple of 2, 3 and 4: every edge is a sample
    for (LayoutTemplate layoutTemplate : layoutTemplates) {
        if (layoutTemplate == LayoutTemplate::empty) continue;
        SCOPED_TRACE(nameOf(layoutTemplate));
        const std::vector<SectionConfig> sections = templateSections(layoutTemplate);
        for (const SectionConfig& s : sections) {
            EXPECT_GE(s.xPercentage, 0);
            EXPECT_GE(s.yPercentage, 0);
            EXPECT_LE(s.xPercentage + s.widthPercentage, 1);
            EXPECT_LE(s.yPercentage + s.heightPercentage, 1);
        }
        for (int i = 0; i < steps; ++i) {
            for (int j = 0; j < steps; ++j) {
                const double x = static_cast<double>(i) / steps;
                const double y = static_cast<double>(j) / steps;
                const auto holding =
                    std::count_if(sections.begin(), sections.end(),
                                  [&](const auto& s) { return contains(s, x, y); });
                EXPECT_EQ(holding, 1) << "at " << x << ", " << y;
            }
        }
    }
}

// A template's fractions (thirds among them) come back from the file bit for bit, so the
// editor and a drop see the same edges before and after a restart.
TEST(LayoutTemplatesTest, ALayoutMadeFromATemplateKeepsItsSectionsThroughTheFile) {
    TemporaryFolder folder;
    FakeOverlayFactory overlays;
    ActualSelectedLayout mirror{"Default"};
    {
        UserLayouts store(folder.path(), overlays.factory(), &mirror);
        for (LayoutTemplate layoutTemplate : layoutTemplates) {
            ASSERT_TRUE(
                store.createLayout(nameOf(layoutTemplate), templateSections(layoutTemplate)));
        }
    }
    UserLayouts reloaded(folder.path(), overlays.factory(), &mirror);
    for (LayoutTemplate layoutTemplate : layoutTemplates) {
        SCOPED_TRACE(nameOf(layoutTemplate));
        const auto& layouts = reloaded.layouts();
        const auto found = layouts.find(nameOf(layoutTemplate));
        ASSERT_NE(found, layouts.end());
        EXPECT_EQ(found->second->sectionConfigs, templateSections(layoutTemplate));
        EXPECT_EQ(FakeOverlayFactory::of(found->second->layoutWindow).builtWith(),
                  templateSections(layoutTemplate));
    }
}

}  // namespace
}  // namespace zelvaro
