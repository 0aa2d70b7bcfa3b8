// Block-by-block comparison of a recording with the music track: the lag and
// correlation of each second, the drift of the lags and the dropouts.
#include "tools/sound_matcher.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace sound_match {

namespace {

// The lag search steps by this many frames over signals averaged in groups of
// as many (low-passed and shortened), then tries every lag near the best.
constexpr int coarseFactor = 8;
// How far a block's lag is searched from the previous block's: first near it,
// as PipeWire's rate matching moves it by under a millisecond a second; then,
// if the block does not match there, as far as a long dropout moves it.
constexpr long nearReach = 20 * 44100 / 1000;
constexpr long farReach = 500 * 44100 / 1000;
// A block quieter than this (RMS, -60 dBFS) counts as silent: nothing to match.
constexpr double silentRms = 1e-3;
// How far a frame of the recording may be from its place at its block's lag:
// under a server's drift the lag moves within a block (by up to about 1 ms a
// second), so a run of the track's own silence can show a few frames longer.
constexpr long alignSlack = 2 * 44100 / 1000;

// The normalised correlation from the sums of products ab and of squares aa
// and bb; 0 when either side is silent.
double normalised(double ab, double aa, double bb) {
    return (aa > 0 && bb > 0) ? ab / std::sqrt(aa * bb) : 0.0;
}

// Normalised cross-correlation of a[from, to) with b[from + lag, to + lag);
// frames outside b count as silence.
double correlation(const std::vector<float>& a, const std::vector<float>& b, long lag, long from,
                   long to) {
    double ab = 0, aa = 0, bb = 0;
    const long size = static_cast<long>(b.size());
    for (long i = from; i < to; ++i) {
        const long j = i + lag;
        const double y = (j >= 0 && j < size) ? b[j] : 0.0;
        ab += a[i] * y;
        aa += a[i] * a[i];
        bb += y * y;
    }
    return normalised(ab, aa, bb);
}

std::vector<float> averaged(const std::vector<float>& x) {
    std::vector<float> out(x.size() / coarseFactor);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < coarseFactor; ++k)
            sum += x[i * coarseFactor + k];
        out[i] = sum / coarseFactor;
    }
    return out;
}

struct Signals {
    const std::vector<float>& track;
    const std::vector<float>& rec;
    std::vector<float> trackCoarse = averaged(track);
    std::vector<float> recCoarse = averaged(rec);
};

// The lag in [lo, hi] at which track[from, to) best matches the recording.
long bestLag(const Signals& s, long lo, long hi, long from, long to) {
    const int f = coarseFactor;
    long best = lo;
    double bestScore = -2;
    for (long lag = lo / f; lag <= hi / f; ++lag) {
        const double c = correlation(s.trackCoarse, s.recCoarse, lag, from / f, to / f);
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

double rms(const std::vector<float>& x, long from, long to) {
    double sum = 0;
    for (long i = from; i < to; ++i)
        sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// How well a block matches, and the lags at its start and end.
struct Fit {
    double correlation;
    long startLag, endLag;
};

// A block that does not match at one lag is compared again with the lag
// moving through it: PipeWire's rate matching can move the lag by a few
// milliseconds within one second, gradually, which a listener does not hear.
// The lag is found at this many points across the block and read in between
// as a straight line, the recording sampled there by linear interpolation. A
// jump (a gap, a skip) still bends the line away from the music around it.
constexpr int warpSegments = 8;

// The block from track frame `from` compared with the recording along such a
// bending lag, near `around`.
Fit warpedFit(const Signals& s, long from, long around) {
    const long segment = blockFrames / warpSegments;
    long lags[warpSegments + 1];
    for (int k = 0; k <= warpSegments; ++k) {
        const long centre = from + k * segment;
        const long lo = std::max(from, centre - segment / 2);
        const long hi = std::min(from + blockFrames, centre + segment / 2);
        lags[k] = rms(s.track, lo, hi) < silentRms
                      ? (k > 0 ? lags[k - 1] : around)
                      : bestLag(s, around - nearReach, around + nearReach, lo, hi);
    }
    double ab = 0, aa = 0, bb = 0;
    const long size = static_cast<long>(s.rec.size());
    for (long i = from; i < from + warpSegments * segment; ++i) {
        const long k = (i - from) / segment;
        const double t = static_cast<double>(i - from - k * segment) / segment;
        const double at = i + lags[k] + t * (lags[k + 1] - lags[k]);
        const long j = static_cast<long>(std::floor(at));
        const double f = at - j;
        const double y = (j >= 0 && j + 1 < size) ? (1 - f) * s.rec[j] + f * s.rec[j + 1] : 0.0;
        ab += s.track[i] * y;
        aa += s.track[i] * s.track[i];
        bb += y * y;
    }
    return {normalised(ab, aa, bb), lags[0], lags[warpSegments]};
}

// The block from track frame `from` cut in two at the frame where the lag
// steps, each part at its own lag: a lag that moves at one moment inside a
// second (a server that played a moment of silence, or skipped a moment) is
// judged as one that moves between two seconds, by the drift limit, and the
// silence in between by the dropout limit. The lags tried are `around`,
// `before` (the lag of the block before) and those of the block's segments
// near either; every cut between two of them is tried.
Fit splitFit(const Signals& s, long from, long around, long before) {
    const long segment = blockFrames / warpSegments, size = static_cast<long>(s.rec.size());
    std::vector<long> lags{around};
    if (before != around)
        lags.push_back(before);
    for (const long centre : {around, before})
        for (int k = 0; k < warpSegments; ++k) {
            const long lag = bestLag(s, centre - nearReach, centre + nearReach, from + k * segment,
                                     from + (k + 1) * segment);
            if (std::find(lags.begin(), lags.end(), lag) == lags.end())
                lags.push_back(lag);
        }
    // For each lag, the running sums of track times recording and of
    // recording squared over the block's first n frames.
    double aa = 0;
    for (long i = from; i < from + blockFrames; ++i)
        aa += s.track[i] * s.track[i];
    std::vector<std::vector<double>> ab(lags.size()), bb(lags.size());
    for (std::size_t l = 0; l < lags.size(); ++l) {
        ab[l].assign(blockFrames + 1, 0.0);
        bb[l].assign(blockFrames + 1, 0.0);
        for (long n = 0; n < blockFrames; ++n) {
            const long j = from + n + lags[l];
            const double y = (j >= 0 && j < size) ? s.rec[j] : 0.0;
            ab[l][n + 1] = ab[l][n] + s.track[from + n] * y;
            bb[l][n + 1] = bb[l][n] + y * y;
        }
    }
    Fit best{-2, around, around};
    for (std::size_t e = 0; e < lags.size(); ++e)
        for (std::size_t l = 0; l < lags.size(); ++l)
            for (long cut = 0; cut <= blockFrames; ++cut) {
                const double abSum = ab[e][cut] + ab[l][blockFrames] - ab[l][cut];
                const double bbSum = bb[e][cut] + bb[l][blockFrames] - bb[l][cut];
                const double c = normalised(abSum, aa, bbSum);
                if (c > best.correlation)
                    best = {c, lags[e], lags[l]};
            }
    return best;
}

long firstSound(const std::vector<float>& x) {
    const auto it = std::find_if(x.begin(), x.end(), [](float v) { return v != 0.0f; });
    return it == x.end() ? -1 : static_cast<long>(it - x.begin());
}

// The longest run of digital silence in the recording, within the show, where
// the track at the same moment (aligned by the lag at the start of the last
// matched block before the run, give or take alignSlack at each end) is not
// all silence.
void findDropouts(const std::vector<float>& track, const std::vector<float>& rec, long showEnd,
                  Match& match) {
    const long minRun = std::lround(std::ceil(dropoutMs * rate / 1000.0));
    const long recSize = static_cast<long>(rec.size());
    // Runs are aligned by the lag of the last block that matched, before them,
    // at that block's start: where the lag steps within a block, a run of
    // silence is where the step begins.
    long lag = match.blocks.front().startLag;
    const long from = match.trackStart + lag;
    std::size_t block = 0;
    for (long i = std::max(0L, from); i < recSize;) {
        if (rec[i] != 0.0f) {
            ++i;
            continue;
        }
        long run = 0;
        while (i + run < recSize && rec[i + run] == 0.0f)
            ++run;
        while (block + 1 < match.blocks.size() &&
               match.blocks[block + 1].trackFrame + match.blocks[block + 1].lag <= i) {
            ++block;
            if (match.blocks[block].correlation >= minCorrelation)
                lag = match.blocks[block].startLag;
        }
        const long trackFrom = std::max(match.trackStart, i - lag + alignSlack);
        const long trackTo = std::min(showEnd, i + run - lag - alignSlack);
        if (trackFrom >= showEnd)
            break;
        if (run >= minRun && trackFrom < trackTo &&
            std::any_of(track.begin() + trackFrom, track.begin() + trackTo,
                        [](float v) { return v != 0.0f; })) {
            const double ms = run * 1000.0 / rate;
            if (ms > match.longestGapMs)
                match.longestGapMs = ms, match.longestGapAt = (i - lag) / rate;
        }
        i += run;
    }
}

} // namespace

std::vector<float> monoFromStereo(const std::int16_t* samples, std::size_t frames) {
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const int l = samples[2 * i], r = samples[2 * i + 1];
        // A tiny offset keeps a frame such as (1, -1) apart from silence.
        mono[i] = (l == 0 && r == 0) ? 0.0f : static_cast<float>(l + r) / 65536.0f + 1e-9f;
    }
    return mono;
}

std::vector<float> readMonoFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 4 * 2);
    std::copy_n(bytes.begin(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return monoFromStereo(samples.data(), samples.size() / 2);
}

Match matchRecording(const std::vector<float>& track, const std::vector<float>& recording,
                     double seconds) {
    Match match;
    match.trackStart = firstSound(track);
    const long recStart = firstSound(recording);
    if (match.trackStart < 0 || recStart < 0) {
        match.error = match.trackStart < 0 ? "the track is silent" : "the recording is silent";
        return match;
    }
    const long end = std::min(static_cast<long>(track.size()), std::lround(seconds * rate));
    const Signals s{track, recording};
    // Each block is searched near the lag of the one before; the first near
    // where the sound first appears in each.
    long lag = recStart - match.trackStart;
    for (long from = match.trackStart; from + blockFrames <= end; from += blockFrames) {
        if (rms(track, from, from + blockFrames) < silentRms)
            continue;
        Block block{from, 0, 0, -2};
        for (long reach : {nearReach, farReach}) {
            const long found = bestLag(s, lag - reach, lag + reach, from, from + blockFrames);
            const double c = correlation(track, recording, found, from, from + blockFrames);
            if (c > block.correlation)
                block.lag = found, block.correlation = c;
            if (block.correlation >= minCorrelation)
                break;
        }
        block.startLag = block.lag;
        for (int way = 0; way < 2 && block.correlation < minCorrelation; ++way) {
            const Fit fit =
                way == 0 ? warpedFit(s, from, block.lag) : splitFit(s, from, block.lag, lag);
            if (fit.correlation > block.correlation)
                block = {from, fit.endLag, fit.startLag, fit.correlation};
        }
        lag = block.lag;
        match.blocks.push_back(block);
    }
    if (match.blocks.empty()) {
        match.error = "the track has no block of sound";
        return match;
    }
    // The drift is that of the blocks that match: the lag of one that does not
    // is wherever its noise peaks.
    long low = LONG_MAX, high = LONG_MIN;
    for (const Block& b : match.blocks)
        if (b.correlation >= minCorrelation)
            low = std::min(low, b.lag), high = std::max(high, b.lag);
    match.driftMs = low <= high ? (high - low) * 1000.0 / rate : 0.0;
    findDropouts(track, recording, end, match);
    return match;
}

std::vector<std::string> faults(const Match& match) {
    if (!match.error.empty())
        return {match.error};
    std::vector<std::string> found;
    char line[160];
    for (const Block& b : match.blocks)
        if (b.correlation < minCorrelation) {
            std::snprintf(line, sizeof line, "the second at %.0f s matches the track by %.3f only",
                          b.trackFrame / rate, b.correlation);
            found.push_back(line);
        }
    if (match.driftMs > maxDriftMs) {
        std::snprintf(line, sizeof line, "the sound drifts by %.1f ms", match.driftMs);
        found.push_back(line);
    }
    if (match.longestGapMs > 0) {
        std::snprintf(line, sizeof line, "a dropout of %.1f ms at %.2f s", match.longestGapMs,
                      match.longestGapAt);
        found.push_back(line);
    }
    return found;
}

} // namespace sound_match
