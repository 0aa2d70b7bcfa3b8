// The chapters of a captured video: one per scene of the schedule that the
// video's frames show, named as the schedule names it, starting at the first
// frame that shows the scene (windows are (previous end, end] in demo time),
// timed from the video's own start and covering it without gaps.
#include "ffmpeg_arguments.h"

#include "shell/schedule.h"

#include <gtest/gtest.h>

namespace {

using platform::capture::FrameRate;

TEST(SceneChapters, WholeShowHasEveryScheduleWindowFromItsFirstFrame) {
    // 10 fps: frame k shows k * 100 ms, so a scene whose window starts just
    // past a boundary B starts at the next multiple of 100 ms past B.
    const std::vector<Chapter> chapters = sceneChapters(0, {10, 1}, 621);
    ASSERT_EQ(chapters.size(), scheduleWindowCount);
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].title, schedule[i].scene) << i;
        EXPECT_EQ(chapters[i].startUs, start) << i;
        start = (schedule[i].last / 100 + 1) * 100000;
        EXPECT_EQ(chapters[i].endUs, i + 1 < chapters.size() ? start : 62100000) << i;
    }
}

TEST(SceneChapters, ClipHoldsTheScenesItsFramesShowTimedFromItsStart) {
    struct Case {
        std::uint32_t fromMs;
        FrameRate rate;
        std::uint64_t frames;
        std::vector<Chapter> expected;
    };
    const Case cases[] = {
        // 2 fps from the kelvo picture to the hexagon: frames at 20000,
        // 20500, ..., 30500; 23000 is the picture's last, 25000 the wipe's.
        {20000,
         {2, 1},
         22,
         {{0, 3500000, "kelvo picture"},
          {3500000, 5500000, "kelvo smear wipe"},
          {5500000, 11000000, "hexagon, spectrum bars"}}},
        // The README's clip of the hexagon, 25001 to 39000 ms at 60 fps.
        {25001, {60, 1}, 840, {{0, 14000000, "hexagon, spectrum bars"}}},
        // From 25000, the first frame is the wipe's last: a chapter of one frame.
        {25000,
         {60, 1},
         841,
         {{0, 16667, "kelvo smear wipe"}, {16667, 14016667, "hexagon, spectrum bars"}}},
        // One frame at a window's last millisecond: only that scene, though
        // the clip reaches a millisecond into the next.
        {3500, {60, 1}, 1, {{0, 16667, "title split"}}},
        {3501, {60, 1}, 1, {{0, 16667, "star field A"}}},
        {showEndMs, {60, 1}, 1, {{0, 16667, "model with glow"}}},
        // 60000/1001 fps from 3484: frames 1 and 2 show 3500 and 3517 ms.
        {3484, {60000, 1001}, 3, {{0, 33367, "title split"}, {33367, 50050, "star field A"}}},
    };
    for (const Case& c : cases) {
        const std::vector<Chapter> chapters = sceneChapters(c.fromMs, c.rate, c.frames);
        ASSERT_EQ(chapters.size(), c.expected.size()) << "from " << c.fromMs;
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            EXPECT_EQ(chapters[i].startUs, c.expected[i].startUs) << c.fromMs << " #" << i;
            EXPECT_EQ(chapters[i].endUs, c.expected[i].endUs) << c.fromMs << " #" << i;
            EXPECT_EQ(chapters[i].title, c.expected[i].title) << c.fromMs << " #" << i;
        }
    }
}

TEST(SceneChapters, SceneThatNoFrameShowsHasNone) {
    // One frame every 2 s from 44500: 44500 is the final picture, 46500 the
    // star field B; the title picture's window (45000, 46000] lies between.
    const std::vector<Chapter> chapters = sceneChapters(44500, {1, 2}, 2);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].title, std::string("final picture"));
    EXPECT_EQ(chapters[1].title, std::string("star field B, rays"));
    EXPECT_EQ(chapters[1].startUs, 2000000u);
    EXPECT_EQ(chapters[1].endUs, 4000000u);
}

} // namespace
