// The chapters of a captured video: one per scene of the schedule that the
// video's demo times reach, named as the schedule names it, timed from the
// video's own start and covering it without gaps.
#include "ffmpeg_arguments.h"

#include "shell/schedule.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneChapters, WholeShowHasEveryScheduleWindowInOrder) {
    const std::uint64_t lengthUs = 62100000; // 3726 frames at 60 fps
    const std::vector<Chapter> chapters = sceneChapters(0, showEndMs, lengthUs);
    ASSERT_EQ(chapters.size(), scheduleWindowCount);
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].title, schedule[i].scene) << i;
        EXPECT_EQ(chapters[i].startUs, start) << i;
        start = std::uint64_t{schedule[i].last + 1} * 1000;
        EXPECT_EQ(chapters[i].endUs, i + 1 < chapters.size() ? start : lengthUs) << i;
    }
}

TEST(SceneChapters, ClipHoldsOnlyItsScenesTimedFromItsStart) {
    struct Case {
        std::uint32_t fromMs, toMs;
        std::uint64_t lengthUs;
        std::vector<Chapter> expected;
    };
    const Case cases[] = {
        // 2 fps from the kelvo picture to the hexagon: 22 frames.
        {20000,
         30500,
         11000000,
         {{0, 3001000, "kelvo picture"},
          {3001000, 5001000, "kelvo smear wipe"},
          {5001000, 11000000, "hexagon, spectrum bars"}}},
        // A window's last millisecond belongs to it, the next one to the next.
        {3500, 3500, 16667, {{0, 16667, "title split"}}},
        {3501, 3501, 16667, {{0, 16667, "star field A"}}},
        {3500, 3501, 33334, {{0, 1000, "title split"}, {1000, 33334, "star field A"}}},
        {showEndMs, showEndMs, 16667, {{0, 16667, "model with glow"}}},
    };
    for (const Case& c : cases) {
        const std::vector<Chapter> chapters = sceneChapters(c.fromMs, c.toMs, c.lengthUs);
        ASSERT_EQ(chapters.size(), c.expected.size()) << c.fromMs << " to " << c.toMs;
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            EXPECT_EQ(chapters[i].startUs, c.expected[i].startUs) << c.fromMs << " #" << i;
            EXPECT_EQ(chapters[i].endUs, c.expected[i].endUs) << c.fromMs << " #" << i;
            EXPECT_EQ(chapters[i].title, c.expected[i].title) << c.fromMs << " #" << i;
        }
    }
}

} // namespace
