// Control of the capture backend, for the capture program only: the frame rate
// of the virtual clock, the demo times of the frames, and the sink that receives
// every presented frame. The show itself never includes this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace platform::capture {

// Size in pixels of the offscreen framebuffer and so of every captured frame:
// the show draws its picture at that size. Without a call (or with a size
// that is not positive), the size of the window the show asks for. Set before
// the window is opened.
void setFrameSize(int width, int height);

// Why the last open() made no window at the size setFrameSize set, in the
// window system's words (SDL's offscreen driver: "Window is too large."), or
// "" when it made one or failed for another reason. The size is blamed only
// when a window of the size the show asked for can be made. Such an open()
// fails at Step::createWindow and writes nothing to stderr: the caller tells
// the user in terms of its own options.
const char* frameSizeRefusal();

// One presented frame, handed to the sink before the (no-op) buffer swap.
// Byte order of a captured pixel. bgra is the framebuffer's own order, which
// llvmpipe reads back as a plain copy; rgba costs a conversion per pixel.
enum class PixelOrder { rgba, bgra };

struct CapturedFrame {
    // Size of the frame in pixels.
    int width = 0;
    int height = 0;
    // width x height pixels of four bytes in the order the sink asked for,
    // bottom row first (OpenGL order); valid only during the sink call. Null
    // when the sink asked for no pixels.
    const std::uint8_t* pixels = nullptr;
    // True for the frames presented after the music start (the video frames);
    // false for the loading frames.
    bool clockStarted = false;
    // Milliseconds since the music start: the demo time the frame was drawn
    // for. 0 for the loading frames.
    std::uint32_t demoTime = 0;
    // Index of the frame among the video frames (0 = demo time 0), or among
    // the loading frames when clockStarted is false.
    std::uint64_t index = 0;
};

// Called on the show's thread for each presented frame. It may call
// platform::window::postQuit() to end the show after this frame.
using FrameSink = std::function<void(const CapturedFrame&)>;

// A frame rate of `frames` per `seconds` seconds (60000 / 1001 for 59.94 fps).
struct FrameRate {
    std::uint32_t frames = 60;
    std::uint32_t seconds = 1;
};

// Demo time in ms of frame `index` at `rate`: floor(index * 1000 * seconds /
// frames), exact in integers. Rates of up to a billion frames per second
// stay exact over far more than the show's length.
constexpr std::uint64_t frameTimeMs(std::uint64_t index, FrameRate rate) {
    return index * 1000 * rate.seconds / rate.frames;
}

// Sets the virtual clock's frame rate (default 60 per second). Both numbers
// must be positive (a zero is taken as 1). The tick counter advances by
// frameTimeMs of the frame count, so it never drifts.
void setFrameRate(FrameRate rate);

// Demo time in ms of video frame `index` (0 = the first frame after the music
// start); must not decrease with the index and must be 0 for index 0.
using FrameTimeline = std::function<std::uint32_t(std::uint64_t index)>;
// Replaces the default timeline frameTimeMs(index, rate); null restores it.
void setFrameTimeline(FrameTimeline timeline);

// Registers the sink; `wantsPixels` false skips the read-back (the frame is
// then finished with glFinish before the sink is called, so the sink's
// timestamps measure whole frames), and `order` is the pixels' byte order.
// Null removes it.
void setFrameSink(FrameSink sink, bool wantsPixels, PixelOrder order = PixelOrder::rgba);

// The music file as the show plays it: `frames` stereo 16-bit frames at
// 44100 Hz from output frame `first` on (silence past the music's end),
// interleaved left, right. `musicFrames`, when given, gets how many of them
// are music, the rest being that silence (a short or cut file). False when
// the file cannot be opened as music.
bool decodeMusic(const char* path, std::uint64_t first, std::uint64_t frames,
                 std::vector<std::int16_t>& samples, std::uint64_t* musicFrames = nullptr);

// True when the music file at `path` opens as one Ogg Vorbis stream of two
// channels at 44100 Hz: the show then plays its samples as they are, and
// ffmpeg reads the same sound from the file (as far as it goes). Otherwise
// the show converts it (another rate or channel count: a mono file doubled,
// more channels mixed down, only the first 8 kept; a chained file link by
// link, each at its own format, where ffmpeg would read every link at the
// first one's), and a video's sound is taken from decodeMusic instead.
bool musicPlaysUnconverted(const char* path);

// Where the show's debug text goes (stderr by default); null discards it.
void setDebugOutput(std::FILE* out);

} // namespace platform::capture
