// The sound track of a captured video; see sound_track.h.
#include "sound_track.h"

#include "wav_file.h"

#include "assets/data_files.h"
#include "music/music.h"
#include "platform/audio.h"
#include "platform/capture/capture_control.h"
#include "shell/schedule.h"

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

std::string soundTrack(DecodedMusic& decoded) {
    if (musicStream == 0) {
        std::fprintf(stderr,
                     "moravelle7-capture: warning: %s did not play; the video has no sound track\n",
                     dataFile::music);
        return "";
    }
    if (!capture::musicNeedsDecoding(dataFile::music))
        return dataFile::music;
    // The whole show and a second more: enough for any video of it.
    const std::uint64_t frames =
        (std::uint64_t{showEndMs} + 1000) * platform::audioOutputRate / 1000;
    const char* tmp = std::getenv("TMPDIR");
    const std::string directory = tmp && *tmp ? tmp : "/tmp";
    std::string path = directory + "/moravelle7-capture-XXXXXX.wav";
    std::vector<std::int16_t> samples;
    std::string error;
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) {
        error =
            "cannot make a temporary file in " + directory + " (TMPDIR): " + std::strerror(errno);
    } else {
        ::close(fd);
        decoded.path = path;
        if (!capture::decodeMusic(dataFile::music, 0, frames, samples))
            error = std::string(dataFile::music) + " could not be decoded";
        else if (writeWav(path, samples, platform::audioOutputRate, error))
            return path;
    }
    std::fprintf(stderr, "moravelle7-capture: warning: %s; the video has no sound track\n",
                 error.c_str());
    return "";
}
