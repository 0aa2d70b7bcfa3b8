// The sound track of a captured video; see sound_track.h.
#include "sound_track.h"

#include "wav_file.h"

#include "assets/data_files.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/capture/capture_control.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace capture = platform::capture;

DecodedMusic::~DecodedMusic() {
    if (!path.empty())
        unlink(path.c_str());
}

namespace {

// Writes `samples` to a new WAV file in TMPDIR (/tmp when unset), its name in
// decoded.path. False with the reason in `error`.
bool writeDecodedMusic(const std::vector<std::int16_t>& samples, DecodedMusic& decoded,
                       std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string directory = tmp && *tmp ? tmp : "/tmp";
    std::string path = directory + "/moravelle7-capture-XXXXXX.wav";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) {
        error = "cannot make a temporary file for the sound track in " + directory +
                " (TMPDIR): " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    decoded.path = path;
    return writeWav(path, samples, platform::audioOutputRate, error);
}

} // namespace

bool chooseSoundTrack(VideoSettings& settings, DecodedMusic& decoded, std::string& error) {
    settings.musicPath.clear();
    settings.musicFromMs = 0;
    settings.musicDecoded = false;
    if (musicStream == 0) {
        std::fprintf(stderr,
                     "moravelle7-capture: warning: %s did not play; the video has no sound track\n",
                     dataFile::music);
        return true;
    }
    // The video's span in output frames: from its first frame's demo time to
    // the end of its last frame, rounded up (ffmpeg trims the sound to it).
    const std::uint64_t rate = platform::audioOutputRate;
    const std::uint64_t first = std::uint64_t{settings.fromMs} * rate / 1000;
    const std::uint64_t frames =
        (videoLengthUs(settings.frames, settings.rate) * rate + 999999) / 1000000;
    std::vector<std::int16_t> samples;
    std::uint64_t musicFrames = 0;
    if (!capture::decodeMusic(dataFile::music, first, frames, samples, &musicFrames)) {
        error = std::string(dataFile::music) + " played but cannot be decoded for the sound track";
        return false;
    }
    if (musicFrames == frames && capture::musicPlaysUnconverted(dataFile::music)) {
        settings.musicPath = dataFile::music;
        settings.musicFromMs = settings.fromMs;
        return true;
    }
    if (!writeDecodedMusic(samples, decoded, error))
        return false;
    settings.musicPath = decoded.path;
    settings.musicDecoded = true;
    return true;
}
