// Compares a recording of the show's sound with the decoded music track and
// prints what a listener would notice: how well the recording matches the track,
// the longest dropout, and how late the sound is against the demo clock.
// Usage: sound_match TRACK.raw RECORDING.raw RECORDING_TIMING SHOW_STDERR
//   TRACK.raw, RECORDING.raw: 44100 Hz stereo s16le;
//   RECORDING_TIMING: sound_recorder's "SECONDS FRAMES" lines;
//   SHOW_STDERR: the show's stderr, each line prefixed with its wall time in
//   seconds ($EPOCHREALTIME); the smear wipe's "Y - SECONDS" lines (demo time
//   23 to 25 s) tie the demo clock to the wall clock.
// Prints "name value" lines; exit status 1 when the inputs are unusable.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double rate = 44100.0;
// The show plays 62 s of music; the track's last seconds are never heard.
constexpr double showSeconds = 62.0;

std::vector<float> readMono(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<float> mono(bytes.size() / 4);
    for (size_t i = 0; i < mono.size(); ++i) {
        std::int16_t l, r;
        std::copy_n(&bytes[4 * i], 2, reinterpret_cast<char*>(&l));
        std::copy_n(&bytes[4 * i + 2], 2, reinterpret_cast<char*>(&r));
        // A frame of two zero samples stays exactly 0: that is how silence is told.
        mono[i] = (l == 0 && r == 0) ? 0.0f : (l + r) / 65536.0f + 1e-9f;
    }
    return mono;
}

long firstSound(const std::vector<float>& x) {
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return static_cast<long>(i);
    return -1;
}

// Normalised cross-correlation of track[from, to) with recording[from + lag, to + lag);
// samples outside the recording count as silence.
double correlation(const std::vector<float>& track, const std::vector<float>& rec, long lag,
                   long from, long to) {
    double tr = 0, tt = 0, rr = 0;
    for (long i = from; i < to; ++i) {
        const long j = i + lag;
        const double r = (j >= 0 && j < static_cast<long>(rec.size())) ? rec[j] : 0.0;
        tr += track[i] * r;
        tt += track[i] * track[i];
        rr += r * r;
    }
    return (tt > 0 && rr > 0) ? tr / std::sqrt(tt * rr) : 0.0;
}

// Averages of `factor` samples: the signal low-passed and shortened, so that a
// lag search can step by `factor` samples without stepping over the peak.
std::vector<float> decimate(const std::vector<float>& x, int factor) {
    std::vector<float> out(x.size() / factor);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < factor; ++k)
            sum += x[i * factor + k];
        out[i] = sum / factor;
    }
    return out;
}

struct Signals {
    std::vector<float> track, rec;       // 44100 Hz
    std::vector<float> trackLow, recLow; // decimated by lowFactor
    static constexpr int lowFactor = 8;
};

// The lag in [lo, hi] at which track[from, to) best matches the recording: a
// search on the decimated signals, then on every lag near the best.
long bestLag(const Signals& s, long lo, long hi, long from, long to) {
    const int f = Signals::lowFactor;
    long best = lo;
    double bestScore = -2;
    for (long lag = lo / f; lag <= hi / f; ++lag) {
        const double c = correlation(s.trackLow, s.recLow, lag, from / f, to / f);
        if (c > bestScore)
            bestScore = c, best = lag * f;
    }
    const long coarse = best;
    bestScore = -2;
    for (long lag = std::max(lo, coarse - 2 * f); lag <= std::min(hi, coarse + 2 * f); ++lag) {
        const double c = correlation(s.track, s.rec, lag, from, to);
        if (c > bestScore)
            bestScore = c, best = lag;
    }
    return best;
}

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
    Signals s;
    s.track = readMono(argv[1]);
    s.rec = readMono(argv[2]);
    s.trackLow = decimate(s.track, Signals::lowFactor);
    s.recLow = decimate(s.rec, Signals::lowFactor);
    const std::vector<float>& track = s.track;
    const std::vector<float>& rec = s.rec;
    const long trackStart = firstSound(track);
    const long recStart = firstSound(rec);
    if (trackStart < 0 || recStart < 0) {
        std::printf("error the %s is silent\n", trackStart < 0 ? "track" : "recording");
        return 1;
    }
    const long end =
        std::min<long>(static_cast<long>(track.size()), std::lround(showSeconds * rate));

    // Alignment on the first 3 s of music, near where the sound first appears.
    const long roughLag = recStart - trackStart;
    const long lag = bestLag(s, roughLag - 2000, roughLag + 2000, trackStart,
                             std::min(end, trackStart + 3 * 44100L));
    std::printf("correlation %.4f\n", correlation(track, rec, lag, trackStart, end));

    // The lag of each second of the show against the first: a dropout delays
    // everything after it. Searched from 10 ms early to 500 ms late.
    double maxLagMs = 0;
    for (long from = trackStart + 44100; from + 44100 <= end; from += 2 * 44100) {
        const long blockLag = bestLag(s, lag - 441, lag + 22050, from, from + 44100);
        maxLagMs = std::max(maxLagMs, (blockLag - lag) * 1000.0 / rate);
    }
    std::printf("lag_growth_ms %.1f\n", maxLagMs);

    // Dropouts: runs of exact silence in the recording while the track, at the
    // same place, is not silent (any sample above -60 dB nearby).
    long longestGap = 0;
    for (long i = trackStart + lag; i < end + lag && i < static_cast<long>(rec.size());) {
        if (rec[i] != 0.0f) {
            ++i;
            continue;
        }
        long run = 0;
        while (i + run < static_cast<long>(rec.size()) && rec[i + run] == 0.0f)
            ++run;
        bool trackSounds = false;
        for (long k = std::max(0L, i - lag - run); k < std::min(end, i - lag + 2 * run); ++k)
            trackSounds = trackSounds || std::fabs(track[k]) > 1e-3f;
        if (trackSounds)
            longestGap = std::max(longestGap, run);
        i += run;
    }
    std::printf("longest_gap_ms %.1f\n", longestGap * 1000.0 / rate);

    // The recording's wall clock: frame n was heard at origin + n / rate.
    std::vector<double> origins;
    {
        std::ifstream timing(argv[3]);
        double seconds;
        long long frames;
        while (timing >> seconds >> frames)
            origins.push_back(seconds - (frames - 1) / rate);
    }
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
    if (origins.empty() || demoStarts.size() < 10) {
        std::printf("error no timing (%zu recording blocks, %zu smear lines)\n", origins.size(),
                    demoStarts.size());
        return 1;
    }
    // When the track's first sound was heard, against demo time of that sound.
    const double heardLate =
        median(origins) + (trackStart + lag) / rate - median(demoStarts) - trackStart / rate;
    std::printf("start_late_ms %.1f\n", heardLate * 1000.0);
    std::printf("max_late_ms %.1f\n", heardLate * 1000.0 + maxLagMs);
    return 0;
}
