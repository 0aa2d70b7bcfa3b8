// The platform layer's error lines: one "subsystem: text" line each, whole
// however long the text, with SDL's last error as the detail where asked.
#include "platform/report_error.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

TEST(ReportError, WritesOneWholeLinePerReport) {
    testing::internal::CaptureStderr();
    platform::reportError("window", "no %dx%d display mode", 1024, 768);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "window: no 1024x768 display mode\n");

    // A path far longer than any fixed buffer comes out whole.
    const std::string path = "/data/" + std::string(5000, 'p') + "/vorn.ogg";
    SDL_SetError("Parameter 'src_rate' is invalid");
    testing::internal::CaptureStderr();
    platform::reportSdlError("audio", path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "audio: " + path + ": Parameter 'src_rate' is invalid\n");

    SDL_SetError("No available audio device");
    testing::internal::CaptureStderr();
    platform::reportSdlError("audio", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "audio: No available audio device\n");
}
