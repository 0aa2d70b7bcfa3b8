// Measuring helpers the benchmarks share: this process's CPU time and the
// median of a run of samples.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

// CPU time of the whole process (every thread), in milliseconds.
inline double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The middle value (the upper one of an even count); 0 for no values.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace bench
