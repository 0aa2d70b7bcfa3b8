// debugPrint formats like printf, adds nothing and cuts long text at 2047 characters.
#include "platform/services.h"

#include <gtest/gtest.h>
#include <string>

TEST(DebugPrint, FormatsWithoutAddingAndCutsAt2047Characters) {
    testing::internal::CaptureStderr();
    platform::debugPrint("%1.2f - %1.2f\n", -1.0, 0.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "-1.00 - 0.50\n");

    const std::string longText(3000, 'x');
    testing::internal::CaptureStderr();
    platform::debugPrint("%s", longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(2047, 'x'));
}
