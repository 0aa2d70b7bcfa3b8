// The ffmpeg command line of a capture's video; see ffmpeg_arguments.h.
#include "ffmpeg_arguments.h"

#include "shell/demo_main.h"
#include "shell/schedule.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// ffmpeg with its messages held to errors, no terminal input, and leave to
// overwrite its output (the capture's own temporary files).
std::vector<std::string> ffmpegCommand() {
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
}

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

// The video filter: the enlargement, then for a lossy video the conversion to
// YCbCr 4:2:0; "" for none.
//
// Enlarging in ffmpeg's filter rather than in this program: measured on 51
// frames to 4096x3072, ffmpeg took 5 s user and 3 s system CPU with the filter
// against 18 s and 17 s fed frames enlarged beforehand, which also cost this
// program the copy and 16 times the bytes down the pipe.
//
// The conversion uses the BT.709 matrix into limited range, as the tags say:
// players and video sites decode an untagged stream of this size as BT.709,
// and ffmpeg's default BT.601 matrix then shifts the green bars by about 20
// levels. One scale filter does both: at K = 2 and 4 each 2 x 2 chroma block
// lies within one enlarged pixel, so nearest-neighbour chroma is exact there.
std::string videoFilter(const VideoSettings& settings) {
    std::string scale = "scale=";
    if (settings.scale > 1) {
        const std::string k = std::to_string(settings.scale);
        scale += "iw*" + k + ":ih*" + k + ":flags=neighbor";
    }
    if (settings.lossless)
        return settings.scale > 1 ? scale : "";
    if (settings.scale > 1)
        scale += ":";
    return scale + "out_color_matrix=bt709:out_range=tv,format=" +
           (settings.tenBit ? "yuv420p10le" : "yuv420p");
}

// `text` with the characters that ffmpeg's metadata format gives a meaning
// (= ; # \ and the line end) escaped.
std::string metadataText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (std::strchr("=;#\\\n", c))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// ffmpeg's metadata format (an input of its own) with the show's title and
// the chapters, handed over inline as a data: URL.
std::string metadataInput(const std::vector<Chapter>& chapters) {
    std::string text = "data:,;FFMETADATA1\ntitle=" + metadataText(showTitle) + "\n";
    for (const Chapter& chapter : chapters)
        text += "[CHAPTER]\nTIMEBASE=1/1000000\nSTART=" + std::to_string(chapter.startUs) +
                "\nEND=" + std::to_string(chapter.endUs) +
                "\ntitle=" + metadataText(chapter.title) + "\n";
    return text;
}

// The cover as a Matroska attachment, when there is one.
void attachCover(const VideoSettings& settings, std::vector<std::string>& args) {
    if (!settings.coverPath.empty())
        args.insert(args.end(), {"-attach", plainFile(settings.coverPath), "-metadata:s:t:0",
                                 "mimetype=image/jpeg", "-metadata:s:t:0", "filename=cover.jpg"});
}

} // namespace

std::uint64_t videoLengthUs(std::uint64_t frames, platform::capture::FrameRate rate) {
    return (frames * rate.seconds * 1000000 + rate.frames - 1) / rate.frames;
}

std::vector<Chapter> sceneChapters(std::uint32_t fromMs, platform::capture::FrameRate rate,
                                   std::uint64_t frames) {
    // The first frame whose demo time is at least `ms`: frame j shows
    // fromMs + floor(j * 1000 * seconds / frames), which is >= ms exactly
    // when j * 1000 * seconds >= (ms - fromMs) * frames. At most `frames`.
    const std::uint64_t perFrame = std::uint64_t{1000} * rate.seconds;
    const auto firstFrameFrom = [&](std::uint64_t ms) {
        const std::uint64_t j =
            ms <= fromMs ? 0 : ((ms - fromMs) * rate.frames + perFrame - 1) / perFrame;
        return std::min(j, frames);
    };
    std::vector<Chapter> chapters;
    std::uint64_t first = 0; // the scene's first millisecond
    for (const ScheduleWindow& window : schedule) {
        const std::uint64_t start = firstFrameFrom(first);
        const std::uint64_t end = firstFrameFrom(std::uint64_t{window.last} + 1);
        if (start < end)
            chapters.push_back(
                {videoLengthUs(start, rate), videoLengthUs(end, rate), window.scene});
        first = std::uint64_t{window.last} + 1;
    }
    return chapters;
}

bool isVideoName(const std::string& path) {
    return hasExtension(path, ".mp4") || hasExtension(path, ".mkv");
}

std::vector<std::string> ffmpegArguments(const VideoSettings& settings,
                                         const std::string& outputFile) {
    const bool mkv = hasExtension(settings.path, ".mkv");
    const bool music = !settings.musicPath.empty();
    // The music ends with the last frame.
    const std::uint64_t lengthUs = videoLengthUs(settings.frames, settings.rate);
    std::vector<std::string> args = ffmpegCommand();
    args.insert(args.end(),
                {"-f", "rawvideo", "-pix_fmt", "bgra", "-video_size",
                 std::to_string(settings.width) + "x" + std::to_string(settings.height),
                 "-framerate",
                 std::to_string(settings.rate.frames) + "/" + std::to_string(settings.rate.seconds),
                 "-i", "pipe:0"});
    // Inputs: 0 the frames, then the music and the metadata.
    int input = 1;
    const int musicInput = music ? input++ : -1;
    const int metadataIndex = input++;
    if (music) {
        // Input seeking decodes up to the exact sample when the sound is
        // re-encoded, so a clip's first sample lines up with its first frame.
        if (settings.musicFromMs > 0)
            args.insert(args.end(), {"-ss", std::to_string(settings.musicFromMs) + "ms"});
        args.insert(args.end(), {"-i", plainFile(settings.musicPath)});
    }
    args.insert(args.end(),
                {"-f", "ffmetadata", "-i",
                 metadataInput(sceneChapters(settings.fromMs, settings.rate, settings.frames))});
    args.insert(args.end(), {"-map", "0:v:0"});
    if (music)
        args.insert(args.end(), {"-map", std::to_string(musicInput) + ":a:0"});
    args.insert(args.end(), {"-map_metadata", std::to_string(metadataIndex), "-map_chapters",
                             std::to_string(metadataIndex)});

    const std::string filter = videoFilter(settings);
    if (!filter.empty())
        args.insert(args.end(), {"-filter:v:0", filter});
    if (settings.lossless && mkv) {
        // FFV1: made for archiving, lossless in RGB, every frame a key frame.
        args.insert(args.end(), {"-c:v:0", "ffv1", "-level", "3", "-pix_fmt:v:0", "bgr0"});
    } else if (settings.lossless) {
        // MP4 has no FFV1; x264 at quantiser 0 in RGB is lossless there.
        args.insert(args.end(), {"-c:v:0", "libx264rgb", "-preset", settings.preset, "-qp", "0",
                                 "-pix_fmt:v:0", "bgr0"});
    } else {
        // Renderer and encoder share two cores: superfast (the default preset)
        // takes about a quarter less CPU than veryfast at a higher PSNR (53 dB
        // against 50 dB on the show) for a file about 1.75 times the size.
        // The filter's 10-bit picture (--10bit) makes x264 write High 10.
        args.insert(args.end(), {"-c:v:0", "libx264", "-preset", settings.preset, "-crf",
                                 std::to_string(settings.crf)});
    }
    // x264's output (and FFV1's slicing) depends on the thread count, which
    // the encoder takes from the machine's cores unless told: a fixed count
    // gives the same file on any machine.
    args.insert(args.end(), {"-threads:v:0", "4"});
    // The colour tags, in x264's VUI and in the container (MP4's colr box,
    // Matroska's Colour element). RGB is sRGB over the BT.709 primaries, full
    // range; YCbCr is BT.709 in limited range, as the filter made it.
    if (settings.lossless)
        args.insert(args.end(), {"-colorspace:v:0", "rgb", "-color_primaries:v:0", "bt709",
                                 "-color_trc:v:0", "iec61966-2-1", "-color_range:v:0", "pc"});
    else
        args.insert(args.end(), {"-colorspace:v:0", "bt709", "-color_primaries:v:0", "bt709",
                                 "-color_trc:v:0", "bt709", "-color_range:v:0", "tv"});
    // Matroska keeps the cover as an attachment; MP4 gets it as a stream of
    // its own in a second pass (see coverArguments).
    if (mkv)
        attachCover(settings, args);
    if (music) {
        if (mkv && (settings.clip || settings.musicDecoded))
            // A copied Vorbis track could only be cut at its packets (up to
            // 46 ms); decoded sound is kept lossless.
            args.insert(args.end(), {"-c:a", "flac"});
        else if (mkv)
            args.insert(args.end(), {"-c:a", "copy"});
        else
            args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    // The same command gives the same bytes: no version strings, random
    // identifiers or wall-clock time in the file.
    args.insert(args.end(),
                {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
                 "-metadata", "comment=moravelle7-capture " MORAVELLE7_VERSION});
    if (!settings.creationTime.empty())
        args.insert(args.end(), {"-metadata", "creation_time=" + settings.creationTime});
    // -shortest: a capture stopped early still ends its sound with its last frame.
    args.insert(args.end(), {"-t", std::to_string(lengthUs) + "us", "-shortest"});
    if (mkv)
        args.insert(args.end(), {"-f", "matroska"});
    else if (settings.streamable)
        // The header waits for the first fragment (delay_moov) so that it can
        // hold the edit lists that a file gets: without them the picture
        // started x264's two B-frames late and the sound ran on by as much.
        args.insert(args.end(), {"-f", "mp4", "-movflags", "+frag_keyframe+empty_moov+delay_moov"});
    else if (needsCoverPass(settings))
        args.insert(args.end(), {"-f", "mp4"});
    else
        args.insert(args.end(), {"-f", "mp4", "-movflags", "+faststart"});
    args.push_back(outputFile.empty() ? "pipe:1" : plainFile(outputFile));
    return args;
}

bool needsCoverPass(const VideoSettings& settings) {
    return !hasExtension(settings.path, ".mkv") && !settings.coverPath.empty() &&
           !settings.streamable;
}

std::vector<std::string> coverArguments(const VideoSettings& settings, const std::string& video,
                                        const std::string& outputFile) {
    std::vector<std::string> args = ffmpegCommand();
    args.insert(args.end(), {"-i", plainFile(video), "-i", plainFile(settings.coverPath), "-map",
                             "0:v:0", "-map", "0:a?", "-map", "1:v:0", "-c", "copy",
                             "-disposition:v:1", "attached_pic", "-fflags", "+bitexact"});
    if (!settings.creationTime.empty())
        args.insert(args.end(), {"-metadata", "creation_time=" + settings.creationTime});
    args.insert(args.end(), {"-f", "mp4", "-movflags", "+faststart", plainFile(outputFile)});
    return args;
}

std::vector<std::string> partialArguments(const VideoSettings& settings, std::uint64_t frames,
                                          const std::string& video, const std::string& outputFile) {
    const bool mkv = hasExtension(settings.path, ".mkv");
    // The picture and the sound are copied; the MP4's chapter track, a
    // stream of its own, is left behind, and so is Matroska's cover, read as
    // a picture stream: it is attached again as the first pass attached it.
    std::vector<std::string> args = ffmpegCommand();
    args.insert(args.end(), {"-i", plainFile(video), "-f", "ffmetadata", "-i",
                             metadataInput(sceneChapters(settings.fromMs, settings.rate, frames)),
                             "-map", "0:v:0", "-map", "0:a?", "-map_metadata", "0", "-map_chapters",
                             "1", "-c", "copy", "-fflags", "+bitexact"});
    if (mkv) {
        attachCover(settings, args);
        args.insert(args.end(), {"-f", "matroska"});
    } else {
        args.insert(args.end(), {"-f", "mp4", "-movflags", "+faststart"});
    }
    args.push_back(plainFile(outputFile));
    return args;
}
