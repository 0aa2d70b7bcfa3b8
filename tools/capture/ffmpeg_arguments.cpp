// The ffmpeg command line of a capture's video; see ffmpeg_arguments.h.
#include "ffmpeg_arguments.h"

#include <strings.h>

#include <cstring>

namespace {

// True when `path` is longer than `extension` and ends in it, in any case.
bool hasExtension(const std::string& path, const char* extension) {
    const size_t n = std::strlen(extension);
    return path.size() > n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

// ffmpeg reads "name:rest" as a protocol when "name" is one ("pipe:1.mkv" would
// be its stdout); "file:" makes any name a plain file path.
std::string plainFile(const std::string& path) {
    return "file:" + path;
}

} // namespace

bool isVideoName(const std::string& path) {
    return hasExtension(path, ".mp4") || hasExtension(path, ".mkv");
}

std::vector<std::string> ffmpegArguments(const VideoSettings& settings,
                                         const std::string& outputFile) {
    const bool mkv = hasExtension(settings.path, ".mkv");
    const bool music = !settings.musicPath.empty();
    // The video's length in microseconds, rounded up, so the music ends with
    // the last frame.
    const std::uint64_t lengthUs =
        (settings.frames * settings.rate.seconds * 1000000 + settings.rate.frames - 1) /
        settings.rate.frames;
    std::vector<std::string> args = {
        "ffmpeg",
        "-nostdin",
        "-hide_banner",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "bgra",
        "-video_size",
        std::to_string(settings.width) + "x" + std::to_string(settings.height),
        "-framerate",
        std::to_string(settings.rate.frames) + "/" + std::to_string(settings.rate.seconds),
        "-i",
        "pipe:0"};
    if (music) {
        // Input seeking decodes up to the exact sample when the sound is
        // re-encoded, so a clip's first sample lines up with its first frame.
        if (settings.musicFromMs > 0)
            args.insert(args.end(), {"-ss", std::to_string(settings.musicFromMs) + "ms"});
        args.insert(args.end(),
                    {"-i", plainFile(settings.musicPath), "-map", "0:v:0", "-map", "1:a:0"});
    }
    // Enlarging in ffmpeg's filter rather than in this program: measured on 51
    // frames to 4096x3072, ffmpeg took 5 s user and 3 s system CPU with the
    // filter against 18 s and 17 s fed frames enlarged beforehand, which also
    // cost this program the copy and 16 times the bytes down the pipe.
    if (settings.scale > 1) {
        const std::string k = std::to_string(settings.scale);
        args.insert(args.end(), {"-vf", "scale=iw*" + k + ":ih*" + k + ":flags=neighbor"});
    }
    if (settings.lossless && mkv) {
        // FFV1: made for archiving, lossless in RGB, every frame a key frame.
        args.insert(args.end(), {"-c:v", "ffv1", "-level", "3", "-pix_fmt", "bgr0"});
    } else if (settings.lossless) {
        // MP4 has no FFV1; x264 at quantiser 0 in RGB is lossless there.
        args.insert(args.end(), {"-c:v", "libx264rgb", "-preset", settings.preset, "-qp", "0",
                                 "-pix_fmt", "bgr0"});
    } else {
        // Renderer and encoder share two cores: superfast (the default preset)
        // takes about a quarter less CPU than veryfast at a higher PSNR (53 dB
        // against 50 dB on the show) for a file about 1.75 times the size.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", settings.preset, "-crf",
                                 std::to_string(settings.crf), "-pix_fmt", "yuv420p"});
    }
    if (music) {
        if (mkv && settings.clip)
            // A copied Vorbis track could only be cut at its packets (up to 46 ms).
            args.insert(args.end(), {"-c:a", "flac"});
        else if (mkv)
            args.insert(args.end(), {"-c:a", "copy"});
        else
            args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    // -shortest: a capture stopped early still ends its sound with its last frame.
    args.insert(args.end(), {"-t", std::to_string(lengthUs) + "us", "-shortest"});
    if (mkv)
        args.insert(args.end(), {"-f", "matroska"});
    else
        args.insert(args.end(), {"-f", "mp4", "-movflags", "+faststart"});
    args.push_back(plainFile(outputFile));
    return args;
}
