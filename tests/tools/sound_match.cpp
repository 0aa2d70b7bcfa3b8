// Compares a recording of the show's sound with the decoded music track and
// prints what a listener would notice: how well each second matches the track,
// the drift, the longest dropout, and how late the sound is against the demo
// clock.
// Usage: sound_match TRACK.raw RECORDING.raw RECORDING_TIMING SHOW_STDERR
//   TRACK.raw, RECORDING.raw: 44100 Hz stereo s16le;
//   RECORDING_TIMING: sound_recorder's "SECONDS FRAMES" lines;
//   SHOW_STDERR: the show's stderr, each line prefixed with its wall time in
//   seconds ($EPOCHREALTIME); the smear wipe's "Y - SECONDS" lines (demo time
//   23 to 25 s) tie the demo clock to the wall clock.
// Prints "name value" lines, then a "fault TEXT" line for each thing a listener
// would notice; exit status 1 when the inputs are unusable.
#include "tools/sound_matcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The show plays 62 s of music; the track's last seconds are never heard.
constexpr double showSeconds = 62.0;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s TRACK.raw RECORDING.raw RECORDING_TIMING SHOW_STDERR\n",
                     argv[0]);
        return 1;
    }
    using namespace sound_match;
    const std::vector<float> track = readMonoFile(argv[1]);
    const Match match = matchRecording(track, readMonoFile(argv[2]), showSeconds);
    if (!match.error.empty()) {
        std::printf("error %s\n", match.error.c_str());
        return 1;
    }
    std::vector<double> correlations;
    long lastLag = match.blocks.front().lag;
    for (const Block& b : match.blocks) {
        correlations.push_back(b.correlation);
        lastLag = b.lag;
    }
    std::printf("blocks %zu\n", match.blocks.size());
    std::printf("min_correlation %.4f\n",
                *std::min_element(correlations.begin(), correlations.end()));
    std::printf("median_correlation %.4f\n", median(correlations));
    std::printf("drift_ms %.1f\n", match.driftMs);
    std::printf("lag_growth_ms %.1f\n", (lastLag - match.blocks.front().lag) * 1000.0 / rate);
    std::printf("longest_gap_ms %.1f\n", match.longestGapMs);

    // The recording's wall clock: frame n was heard at origin + n / rate, with
    // the origin of the sound_recorder lines near n (the sink's clock may
    // drift from the wall clock over the show).
    std::vector<std::pair<long long, double>> origins; // frame, origin
    {
        std::ifstream timing(argv[3]);
        double seconds;
        long long frames;
        while (timing >> seconds >> frames)
            origins.emplace_back(frames, seconds - static_cast<double>(frames - 1) / rate);
    }
    const auto heardAt = [&](long frame) {
        std::vector<double> near;
        for (const auto& [frames, origin] : origins)
            if (std::abs(frames - frame) <= 2 * blockFrames)
                near.push_back(origin);
        return median(near) + frame / rate;
    };
    // The demo clock's start on the wall clock, from the smear wipe's lines.
    std::vector<double> demoStarts;
    {
        std::ifstream log(argv[4]);
        std::string line;
        while (std::getline(log, line)) {
            std::istringstream fields(line);
            double wall, y, seconds;
            std::string dash;
            if (fields >> wall >> y >> dash >> seconds && dash == "-")
                demoStarts.push_back(wall - 23.0 - seconds);
        }
    }
    if (origins.empty() || demoStarts.size() < 5) {
        std::printf("error no timing (%zu recording blocks, %zu smear lines)\n", origins.size(),
                    demoStarts.size());
        return 1;
    }
    // How late each matched second was heard against its demo time: the first
    // one's is the show's own output latency, the rest add the server's drift.
    const double demoStart = median(demoStarts);
    std::vector<double> late;
    for (const Block& b : match.blocks)
        if (b.correlation >= minCorrelation)
            late.push_back(heardAt(b.trackFrame + b.lag) - demoStart - b.trackFrame / rate);
    if (late.empty())
        late.push_back(NAN);
    std::printf("start_late_ms %.1f\n", late.front() * 1000.0);
    std::printf("max_late_ms %.1f\n", *std::max_element(late.begin(), late.end()) * 1000.0);
    for (const std::string& fault : faults(match))
        std::printf("fault %s\n", fault.c_str());
    return 0;
}
