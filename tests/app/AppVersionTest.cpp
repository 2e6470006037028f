/*
 * Checks that null or empty version text reads as "Unknown", and that the program's own version
 * and build texts exist.
 */
#include <gtest/gtest.h>

#include "app/AppVersion.h"

namespace zelvaro {
namespace {

TEST(AppVersionText, MissingTextsReadUnknown) {
    EXPECT_EQ(versionTextOrUnknown(nullptr), "Unknown");
    EXPECT_EQ(versionTextOrUnknown(""), "Unknown");
    EXPECT_EQ(versionTextOrUnknown("0.1.0"), "0.1.0");
    EXPECT_FALSE(appVersion().empty());
    EXPECT_FALSE(buildNumber().empty());
}

}  // namespace
}  // namespace zelvaro
