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

// Writes `samples` to a new WAV file in `directory`, its name in
// decoded.path. False with the reason in `error`, nothing left there.
bool writeDecodedMusic(const std::string& directory, const std::vector<std::int16_t>& samples,
                       DecodedMusic& decoded, std::string& error) {
    std::string path = directory + "/moravelle7-capture-XXXXXX.wav";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    decoded.path = path;
    if (writeWav(path, samples, platform::audioOutputRate, error))
        return true;
    unlink(path.c_str());
    decoded.path.clear();
    return false;
}

// The directory part of `path` without its last slash ("." for a bare name).
std::string outputDirectory(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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
    // TMPDIR first; when it is missing, full or read-only, beside the output,
    // where the video's own temporary file already is (a FIFO or device as
    // output has no such place).
    const char* tmp = std::getenv("TMPDIR");
    const std::string tmpDirectory = tmp && *tmp ? tmp : "/tmp";
    std::string tmpError, besideError;
    if (!writeDecodedMusic(tmpDirectory, samples, decoded, tmpError) &&
        (settings.streamable ||
         !writeDecodedMusic(outputDirectory(settings.path), samples, decoded, besideError))) {
        error = "no place for the video's decoded sound: " + tmpError + " (TMPDIR)" +
                (besideError.empty() ? "" : "; " + besideError + " (beside the output)");
        return false;
    }
    settings.musicPath = decoded.path;
    settings.musicDecoded = true;
    return true;
}
