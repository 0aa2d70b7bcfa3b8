// Statistics and layout of the --bench table.
#include "frame_bench.h"

#include "shell/schedule.h"

#include <algorithm>
#include <cmath>

namespace {

// The value below which `fraction` of the sorted samples lie (nearest rank).
double percentile(std::vector<double> samples, double fraction) {
    // The vector is taken by value, so sorting leaves the caller's samples in frame order, which
    // printBenchTable needs for ms.front().
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    // The rank counts from 1 and rounds up: 0.95 of 30 samples is 28.5, so rank 29 and index 28,
    // the second largest. The clamp keeps a fraction of 0 from giving index -1.
    const size_t rank =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
    return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

// One refresh of a 60 Hz display: a frame that takes longer misses it.
constexpr double refreshMs = 1000.0 / 60.0;

} // namespace

void printBenchTable(std::FILE* out, const std::vector<FrameTiming>& frames,
                     const std::vector<double>& emptyFrameMs) {
    const double empty = percentile(emptyFrameMs, 0.5);
    std::fprintf(out, "%-13s  %-22s  %6s  %9s  %7s  %7s  %7s  %8s  %7s  %7s  %9s  %6s\n",
                 "window (ms)", "scene", "frames", "median ms", "p95 ms", "p99 ms", "max ms",
                 "first ms", "max/med", "x empty", "over 16.7", "%");
    std::uint32_t first = 0;
    for (const ScheduleWindow& window : schedule) {
        // Samples keep the order of `frames`, so the front one is the window's first recorded
        // frame. A window without frames still gets a row, all zeros.
        std::vector<double> ms;
        for (const FrameTiming& f : frames)
            if (f.demoTime >= first && f.demoTime <= window.last)
                ms.push_back(f.ms);
        const double median = percentile(ms, 0.5);
        const double longest = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
        // A frame of exactly refreshMs is not late. The count is a signed difference type, hence
        // %td in the row format.
        const auto late =
            std::count_if(ms.begin(), ms.end(), [](double f) { return f > refreshMs; });
        char range[32];
        std::snprintf(range, sizeof range, "%u-%u", first, window.last);
        std::fprintf(out,
                     "%-13s  %-22s  %6zu  %9.2f  %7.2f  %7.2f  %7.2f  %8.2f  %7.2f  %7.1f  %9td  "
                     "%6.2f\n",
                     range, window.scene, ms.size(), median, percentile(ms, 0.95),
                     percentile(ms, 0.99), longest, ms.empty() ? 0.0 : ms.front(),
                     median > 0 ? longest / median : 0.0, empty > 0 ? median / empty : 0.0, late,
                     ms.empty() ? 0.0 : 100.0 * static_cast<double>(late) / ms.size());
        // Both bounds are inclusive, so the next window starts 1 ms later and no frame counts
        // twice. This relies on the schedule being in ascending order.
        first = window.last + 1;
    }
    std::fprintf(out, "empty frame (clear and present): median %.2f ms over %zu frames\n", empty,
                 emptyFrameMs.size());
}
