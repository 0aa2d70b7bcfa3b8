// The captures to PNG files; see png_outputs.h.
#include "png_outputs.h"

#include "capture_run.h"
#include "png_file.h"
#include "progress_line.h"
#include "wav_file.h"

#include "assets/data_files.h"
#include "music/music.h"
#include "platform/capture/capture_control.h"
#include "platform/window.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <vector>

namespace capture = platform::capture;

namespace {

// The first file in `directory` that a capture to --frames writes (a
// frame-NNNNNN.png or audio.wav), or "" when it holds none or does not exist.
std::string earlierFrameFile(const std::string& directory) {
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return "";
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "audio.wav" || (name.rfind("frame-", 0) == 0 && name.size() > 10 &&
                                    name.compare(name.size() - 4, 4, ".png") == 0)) {
            found = name;
            break;
        }
    }
    closedir(listing);
    return found;
}

// The name of the still at demo time `ms`.
std::string stillName(std::uint32_t ms) {
    return "still-" + std::to_string(ms) + ".png";
}

// The first still of `times` that `directory` already holds (a file, a link or
// anything else of its name), or "" when it holds none or does not exist.
std::string earlierStill(const std::string& directory, const std::set<std::uint32_t>& times) {
    for (const std::uint32_t ms : times) {
        struct stat info;
        if (lstat((directory + "/" + stillName(ms)).c_str(), &info) == 0)
            return stillName(ms);
    }
    return "";
}

} // namespace

int captureFrames(const CaptureOptions& options, GLWindow& window) {
    const std::string& directory = options.framesDirectory;
    // Frames of an earlier capture would mix with the new ones, and deleting
    // them is not this program's call.
    const std::string earlier = earlierFrameFile(directory);
    if (!earlier.empty())
        return fail(directory + " already holds " + earlier +
                    " of an earlier capture; give an empty or new directory");
    std::string error;
    if (!prepareDirectory(directory, error))
        return fail(error);
    const Clip clip = planClip(options);
    bool musicOpened = false;
    std::uint64_t done = 0;
    ProgressLine progress(clip.frames);
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (stopRequested() || !error.empty() || !frame.clockStarted ||
                frame.index < clip.firstIndex)
                return;
            musicOpened = musicStream != 0;
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06llu.png",
                          static_cast<unsigned long long>(frame.index - clip.firstIndex));
            if (!writePng(directory + name, frame.pixels, frame.width, frame.height, error)) {
                platform::window::postQuit();
                return;
            }
            clipFrameWritten(frame.index, clip, done, progress);
        },
        true);
    const int status = runShow(window, progress, error, [&] {
        return "wrote " + std::to_string(done) + " of " + std::to_string(clip.frames) +
               " frames in " + directory;
    });
    if (status >= 0)
        return status;
    progress.finish(done);
    // The music of the clip: from the first frame's demo time to the end of
    // the last frame's time on screen, at the show's 44100 Hz.
    if (musicOpened) {
        const std::uint64_t rate = 44100;
        const std::uint64_t first = std::uint64_t{clip.fromMs} * rate / 1000;
        const std::uint64_t length =
            (clip.frames * options.rate.seconds * rate + options.rate.frames / 2) /
            options.rate.frames;
        std::vector<std::int16_t> samples;
        if (!capture::decodeMusic(dataFile::music, first, length, samples))
            return fail(std::string(dataFile::music) + ": cannot be decoded");
        if (!writeWav(directory + "/audio.wav", samples, static_cast<int>(rate), error))
            return fail(error);
    }
    std::fprintf(stderr, "moravelle7-capture: wrote %llu frames at %s fps%s in %s\n",
                 static_cast<unsigned long long>(done), rateText(options.rate).c_str(),
                 musicOpened ? " and audio.wav" : "", directory.c_str());
    return 0;
}

int captureStills(const CaptureOptions& options, GLWindow& window) {
    const std::set<std::uint32_t> stills(options.stillTimes.begin(), options.stillTimes.end());
    // A file of the same name may be the user's own: replacing it is not this
    // program's call. Stills of other times are left as they are.
    const std::string earlier = earlierStill(options.stillsDirectory, stills);
    if (!earlier.empty())
        return fail(options.stillsDirectory + " already holds " + earlier +
                    "; give an empty or new directory");
    std::string error;
    if (!prepareDirectory(options.stillsDirectory, error))
        return fail(error);
    // Frame times: the frame-rate grid up to the last still, with every still
    // time that is not on the grid added in its place in time.
    std::set<std::uint32_t> times(stills);
    for (std::uint64_t k = 0; capture::frameTimeMs(k, options.rate) <= *stills.rbegin(); ++k)
        times.insert(static_cast<std::uint32_t>(capture::frameTimeMs(k, options.rate)));
    const std::vector<std::uint32_t> frameTimes(times.begin(), times.end());
    capture::setFrameTimeline([frameTimes](std::uint64_t index) {
        // Past the last still the show is being stopped: any later time will do.
        return index < frameTimes.size()
                   ? frameTimes[index]
                   : frameTimes.back() + static_cast<std::uint32_t>(index - frameTimes.size() + 1);
    });

    auto next = stills.begin();
    std::size_t written = 0;
    ProgressLine progress(frameTimes.size());
    capture::setFrameSink(
        [&](const capture::CapturedFrame& frame) {
            if (stopRequested() || !frame.clockStarted || next == stills.end())
                return;
            progress.update(frame.index + 1);
            if (frame.demoTime != *next)
                return;
            const std::string path = options.stillsDirectory + "/" + stillName(*next);
            if (!writePng(path, frame.pixels, frame.width, frame.height, error)) {
                next = stills.end();
                platform::window::postQuit();
                return;
            }
            ++written;
            if (++next == stills.end())
                platform::window::postQuit();
        },
        true);
    const int status = runShow(window, progress, error, [&] {
        return "wrote " + std::to_string(written) + " of " + std::to_string(stills.size()) +
               " stills in " + options.stillsDirectory;
    });
    if (status >= 0)
        return status;
    if (next != stills.end())
        return failAfterProgress(progress, "the show ended before demo time " +
                                               std::to_string(*next) + " ms");
    progress.finish(frameTimes.size());
    return 0;
}
