// Decoding with libvorbisfile and rate/channel conversion with SDL_AudioStream.
#include "platform/playback_stream.h"

#include "platform/audio.h"
#include "platform/report_error.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace platform {

// Decodes an Ogg Vorbis file on demand into 16-bit stereo frames at the output rate. Rendering
// drains the converter, and whenever that runs dry convertMore reads another block from the file
// into it. What the converter still holds at the end of the file is flushed and played before
// silence follows. Rendered frames, silence included, are also mixed to mono into a ring that
// playedSamples reads. The decoder owns the file and the converter, so an early return while
// opening releases what was already acquired.
struct PlaybackStream::Decoder {
    OggVorbis_File file{};
    bool fileOpen = false;
    long rate = 0;    // the file's frames per second
    int channels = 0; // the file's channels
    SDL_AudioStream* converter = nullptr;

    ~Decoder() {
        if (converter)
            SDL_FreeAudioStream(converter);
        if (fileOpen)
            ov_clear(&file);
    }
};

std::unique_ptr<PlaybackStream> PlaybackStream::open(const char* path) {
    std::unique_ptr<PlaybackStream> stream(new PlaybackStream);
    stream->decoder = std::make_unique<Decoder>();
    Decoder& d = *stream->decoder;
    if (!path || ov_fopen(path, &d.file) != 0)
        return nullptr;
    d.fileOpen = true;
    const vorbis_info* info = ov_info(&d.file, -1);
    if (!info || info->channels < 1 || info->rate < 1)
        return nullptr;
    d.rate = info->rate;
    d.channels = info->channels;
    d.converter = SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(std::min(d.channels, 8)),
                                     static_cast<int>(d.rate), AUDIO_S16SYS, 2, audioOutputRate);
    if (!d.converter) {
        reportSdlError("audio", path);
        return nullptr;
    }
    return stream;
}

PlaybackStream::~PlaybackStream() = default;

bool PlaybackStream::seek(std::uint64_t frame) {
    Decoder& d = *decoder;
    // Scales output frames to the file's rate, rounding down: for a 48000 Hz file, output frame
    // 44100 becomes source frame 48000.
    const std::uint64_t sourceFrame = frame * static_cast<std::uint64_t>(d.rate) / audioOutputRate;
    const ogg_int64_t total = ov_pcm_total(&d.file, -1);
    if (total < 0 || sourceFrame > static_cast<std::uint64_t>(total))
        return false;
    if (ov_pcm_seek(&d.file, static_cast<ogg_int64_t>(sourceFrame)) != 0)
        return false;
    // Samples converted before the seek would otherwise be heard first; resetting the end flag
    // lets a finished stream decode again.
    SDL_AudioStreamClear(d.converter);
    decoderAtEnd = false;
    return true;
}

// Feeds one block of decoded samples to the converter; false once the file is
// exhausted (the converter is then flushed) or unreadable.
bool PlaybackStream::convertMore() {
    Decoder& d = *decoder;
    if (decoderAtEnd)
        return false;
    char buffer[8192];
    int section = 0;
    long bytes;
    // ov_read returns OV_HOLE for a gap in the data: skip it and read on.
    do {
        bytes = ov_read(&d.file, buffer, sizeof buffer, 0, 2, 1, &section);
    } while (bytes == OV_HOLE);
    if (bytes <= 0) {
        decoderAtEnd = true;
        SDL_AudioStreamFlush(d.converter);
        return false;
    }
    // Only the first 8 channels of a wider file reach the converter.
    const int frameBytes = 2 * d.channels;
    if (d.channels > 8) {
        const long frames = bytes / frameBytes;
        // Packs the frames in place, front to back: with 10 channels, frame 1 moves from byte 20
        // to 16, overlapping itself, hence memmove.
        for (long f = 0; f < frames; ++f)
            std::memmove(buffer + f * 16, buffer + f * frameBytes, 16);
        bytes = frames * 16;
    }
    SDL_AudioStreamPut(d.converter, buffer, static_cast<int>(bytes));
    return true;
}

void PlaybackStream::render(std::int16_t* out, int frames) {
    const int wanted = frames * audioBytesPerFrame;
    int got = 0;
    if (playing) {
        while (got < wanted) {
            const int n = SDL_AudioStreamGet(decoder->converter, reinterpret_cast<char*>(out) + got,
                                             wanted - got);
            // The flush at the end of the file can still release samples, so the loop stops only
            // when the converter is empty too.
            if (n > 0)
                got += n;
            else if (!convertMore() && SDL_AudioStreamAvailable(decoder->converter) == 0)
                break;
        }
    }
    if (got < wanted)
        std::memset(reinterpret_cast<char*>(out) + got, 0, static_cast<size_t>(wanted - got));
    for (int f = 0; f < frames; ++f) {
        // Averages both channels and scales to 1.0: two samples of 16384 give 0.5.
        played[playedNext] = (out[2 * f] + out[2 * f + 1]) / 65536.0f;
        playedNext = (playedNext + 1) % playedHistoryFrames;
    }
}

void PlaybackStream::playedSamples(float* samples, int framesBack) const {
    framesBack = std::clamp(framesBack, 0, playedHistoryFrames - spectrumFrames);
    // Adding the ring's size keeps the index from going negative: with playedNext 100 and
    // framesBack 0, first is 32356, so slots 32356 to 32767 are read, then 0 to 99.
    const int first = playedNext + playedHistoryFrames - spectrumFrames - framesBack;
    for (int i = 0; i < spectrumFrames; ++i)
        samples[i] = played[(first + i) % playedHistoryFrames];
}

} // namespace platform
