// Compares a recording of the show's sound with the music track as a listener
// would: block by block, each at its own best lag, so that a server's slow
// clock drift is measured instead of read as a mismatch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_match {

constexpr double rate = 44100.0;    // frames per second of track and recording
constexpr long blockFrames = 44100; // one block: 1 s

// What a listener notices: a block that does not sound like the track, late
// sound that the eye can tell from the picture (ITU-R BT.1359 detectability
// threshold), a gap in the sound.
constexpr double minCorrelation = 0.95;
constexpr double maxDriftMs = 45.0;
// Silence in the recording this long where the track sounds is a dropout; the
// track's own runs of digital silence last up to 4.5 ms.
constexpr double dropoutMs = 5.0;

// 44100 Hz stereo s16le frames mixed to mono in -1..1. A frame of two zero
// samples stays exactly 0, the mark of digital silence; any other frame is
// nonzero.
std::vector<float> monoFromStereo(const std::int16_t* samples, std::size_t frames);

// A raw 44100 Hz stereo s16le file as monoFromStereo gives it; empty when it
// cannot be read.
std::vector<float> readMonoFile(const char* path);

// One second of the track where it sounds, matched in the recording.
struct Block {
    long trackFrame;    // the block's first frame in the track
    long lag;           // recording frame minus track frame at the best match (where
                        // the lag moves within the block: at its end)
    long startLag;      // the lag at the block's start
    double correlation; // normalised cross-correlation at that lag (or, where one
                        // lag did not match, along a lag moving through it or in two
                        // parts at their own lags), -1..1
};

struct Match {
    std::string error;         // nonempty: the inputs cannot be compared
    long trackStart = 0;       // the track's first nonzero frame
    std::vector<Block> blocks; // every block of the show where the track sounds
    double driftMs = 0;        // largest minus smallest block lag
    double longestGapMs = 0;   // the longest dropout, 0 when there is none
    double longestGapAt = 0;   // where it is, in track seconds
};

// Matches the track's first `seconds` (from its first sound on) with the
// recording, which may start anywhere and run on after it.
Match matchRecording(const std::vector<float>& track, const std::vector<float>& recording,
                     double seconds);

// What a listener would notice in the match, one line each; empty when the
// recording is the track.
std::vector<std::string> faults(const Match& match);

} // namespace sound_match
