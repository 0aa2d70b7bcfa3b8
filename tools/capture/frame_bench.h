// The --bench report: wall time per video frame, grouped by scene window, set
// against an empty frame (clear and present) timed in the same run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct FrameTiming {
    std::uint32_t demoTime; // ms
    double ms;              // wall time of the frame, present to present
};

// Prints one row per scene window (time range, frames, median and 95th
// percentile ms per frame, median over the empty frame's median), then the
// load sequence's time.
void printBenchTable(std::FILE* out, const std::vector<FrameTiming>& frames,
                     const std::vector<double>& emptyFrameMs, int loadingFrames, double loadMs);
