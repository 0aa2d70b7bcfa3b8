// The frame-time table of the capture's --bench and of the live show's
// bench/frame_times: wall time per frame, grouped by scene window, set against
// an empty frame (clear and present) timed in the same run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct FrameTiming {
    std::uint32_t demoTime; // ms
    double ms;              // wall time of the frame, present to present
};

// Prints one row per scene window (time range, frames, median, 95th and 99th
// percentile and longest ms per frame, the window's first frame, longest over
// median, median over the empty frame's median, then the frames over one 60 Hz
// refresh, 16.7 ms, as a count and a percentage), then the empty frame's median.
void printBenchTable(std::FILE* out, const std::vector<FrameTiming>& frames,
                     const std::vector<double>& emptyFrameMs);
