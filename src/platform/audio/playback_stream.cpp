// Decoding with libvorbisfile and rate/channel conversion with SDL_AudioStream.
// A chained file (several Ogg Vorbis links one after the other, each with its
// own rate and channel count) gets a converter per link format.
#include "platform/playback_stream.h"

#include "platform/audio.h"
#include "platform/file_bytes.h"
#include "platform/report_error.h"
#include "platform/services.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

struct PlaybackStream::Decoder {
    // The whole file, read at the opening: decoding runs on the audio thread,
    // which must never wait on the disk (a page of the file dropped from the
    // cache would cost a read, and a read on a busy machine can outlast the
    // sound buffered ahead).
    std::vector<unsigned char> bytes;
    OggVorbis_File file{};
    bool fileOpen = false;
    // The converter takes the samples of links with this rate and channel count.
    long rate = 0;
    int channels = 0;
    SDL_AudioStream* converter = nullptr;
    // The first block of a link whose format differs from the converter's,
    // held back until the converter has given out the last link's samples.
    std::vector<char> nextLinkBlock;
    long nextLinkRate = 0;
    int nextLinkChannels = 0;

    ~Decoder() {
        if (converter)
            SDL_FreeAudioStream(converter);
        if (fileOpen)
            ov_clear(&file);
    }

    // A converter from `linkRate`/`linkChannels` (only the first 8 channels are
    // kept) to the output format; false, with the old one kept, when SDL
    // cannot make it.
    bool setFormat(long linkRate, int linkChannels) {
        SDL_AudioStream* made =
            SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(std::min(linkChannels, 8)),
                               static_cast<int>(linkRate), AUDIO_S16SYS, 2, audioOutputRate);
        if (!made)
            return false;
        if (converter)
            SDL_FreeAudioStream(converter);
        converter = made;
        rate = linkRate;
        channels = linkChannels;
        return true;
    }
};

namespace {

// Why an Ogg file that vorbisfile refused is not music the show can play,
// from the first packet of its first page (which names the codec).
std::string foreignOggReason(std::FILE* file) {
    unsigned char page[27 + 255 + 16] = {};
    std::rewind(file);
    const std::size_t got = std::fread(page, 1, sizeof page, file);
    if (got == 0)
        return "the file is empty";
    if (got < 28 || std::memcmp(page, "OggS", 4) != 0)
        return "not an Ogg file";
    const std::size_t packet = 27 + page[26]; // after the segment table
    struct Codec {
        const char* magic;
        std::size_t size;
        const char* name;
    };
    static const Codec codecs[] = {
        {"OpusHead", 8, "Ogg Opus"},
        {"\x7f"
         "FLAC",
         5, "Ogg FLAC"},
        {"Speex   ", 8, "Ogg Speex"},
        {"\x80theora", 7, "Ogg Theora video"},
        {"\x01vorbis", 7, "Ogg Vorbis"},
        {"fishead", 7, "Ogg with a skeleton stream first"},
    };
    for (const Codec& codec : codecs) {
        if (packet + codec.size <= got && std::memcmp(page + packet, codec.magic, codec.size) == 0)
            return std::string(codec.name) == "Ogg Vorbis"
                       ? "its Ogg Vorbis headers are damaged"
                       : std::string(codec.name) + ", not Ogg Vorbis";
    }
    return "an Ogg stream of a codec other than Vorbis";
}

void reportNotPlayed(const char* path, const std::string& reason) {
    debugOutput((std::string(path) + ": music not played, " + reason + "\n").c_str());
}

} // namespace

std::unique_ptr<PlaybackStream> PlaybackStream::open(const char* path) {
    FileProblem problem = FileProblem::none;
    std::unique_ptr<PlaybackStream> stream(new PlaybackStream);
    stream->decoder = std::make_unique<Decoder>();
    Decoder& d = *stream->decoder;
    d.bytes = readWholeFile(path, problem);
    if (problem != FileProblem::none) {
        // A missing file needs no more words than the message box gives.
        if (problem != FileProblem::missing)
            reportNotPlayed(path, describeFileProblem(problem));
        return nullptr;
    }
    if (d.bytes.empty()) {
        reportNotPlayed(path, "the file is empty");
        return nullptr;
    }
    std::FILE* file = fmemopen(d.bytes.data(), d.bytes.size(), "rb");
    if (!file) {
        reportNotPlayed(path, describeFileProblem(FileProblem::outOfMemory));
        return nullptr;
    }
    if (ov_open_callbacks(file, &d.file, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        reportNotPlayed(path, foreignOggReason(file));
        std::fclose(file); // vorbisfile leaves a file it refused open
        return nullptr;
    }
    d.fileOpen = true;
    const vorbis_info* info = ov_info(&d.file, 0);
    if (!info || info->channels < 1 || info->rate < 1) {
        reportNotPlayed(path, "its first link has no channels or no rate");
        return nullptr;
    }
    if (!d.setFormat(info->rate, info->channels)) {
        reportSdlError("audio", path);
        return nullptr;
    }
    return stream;
}

PlaybackStream::~PlaybackStream() = default;

bool PlaybackStream::seek(std::uint64_t frame) {
    Decoder& d = *decoder;
    // Find the link that plays output frame `frame`: each link lasts its own
    // frames at its own rate.
    const long links = ov_streams(&d.file);
    std::uint64_t linkStart = 0; // output frame where link i starts
    ogg_int64_t linkPcm = 0;     // the file's sample position where link i starts
    for (long i = 0; i < links; ++i) {
        const vorbis_info* info = ov_info(&d.file, static_cast<int>(i));
        const ogg_int64_t samples = ov_pcm_total(&d.file, static_cast<int>(i));
        if (!info || info->rate < 1 || info->channels < 1 || samples < 0)
            return false;
        const std::uint64_t rate = static_cast<std::uint64_t>(info->rate);
        const std::uint64_t linkFrames =
            static_cast<std::uint64_t>(samples) * audioOutputRate / rate;
        if (frame <= linkStart + linkFrames && (frame < linkStart + linkFrames || i == links - 1)) {
            const std::uint64_t into = (frame - linkStart) * rate / audioOutputRate;
            if (ov_pcm_seek(&d.file, linkPcm + static_cast<ogg_int64_t>(into)) != 0)
                return false;
            if ((info->rate != d.rate || info->channels != d.channels) &&
                !d.setFormat(info->rate, info->channels))
                return false;
            SDL_AudioStreamClear(d.converter);
            d.nextLinkBlock.clear();
            decoderAtEnd = false;
            return true;
        }
        linkStart += linkFrames;
        linkPcm += samples;
    }
    return false;
}

// Feeds one block of decoded samples to the converter; false once nothing is
// left to convert (the file exhausted or unreadable, the converter flushed).
bool PlaybackStream::convertMore() {
    Decoder& d = *decoder;
    if (!d.nextLinkBlock.empty()) {
        // The last link's samples are all out: convert the new link's format.
        if (!d.setFormat(d.nextLinkRate, d.nextLinkChannels)) {
            d.nextLinkBlock.clear();
            decoderAtEnd = true;
            return false;
        }
        SDL_AudioStreamPut(d.converter, d.nextLinkBlock.data(),
                           static_cast<int>(d.nextLinkBlock.size()));
        d.nextLinkBlock.clear();
        return true;
    }
    if (decoderAtEnd)
        return false;
    char buffer[8192];
    int link = 0;
    long bytes;
    // ov_read returns OV_HOLE for a gap in the data: skip it and read on. One
    // call never returns samples of two links.
    do {
        bytes = ov_read(&d.file, buffer, sizeof buffer, 0, 2, 1, &link);
    } while (bytes == OV_HOLE);
    if (bytes <= 0) {
        decoderAtEnd = true;
        SDL_AudioStreamFlush(d.converter);
        return SDL_AudioStreamAvailable(d.converter) > 0;
    }
    const vorbis_info* info = ov_info(&d.file, link);
    if (!info || info->channels < 1 || info->rate < 1)
        return true; // a link that cannot be described is skipped
    // Only the first 8 channels of a wider file reach the converter.
    const int frameBytes = 2 * info->channels;
    if (info->channels > 8) {
        const long frames = bytes / frameBytes;
        for (long f = 0; f < frames; ++f)
            std::memmove(buffer + f * 16, buffer + f * frameBytes, 16);
        bytes = frames * 16;
    }
    if (info->rate != d.rate || info->channels != d.channels) {
        // A new link in another format: flush the converter so the last
        // link's samples come out whole, and hold this block back for a
        // converter made for it.
        SDL_AudioStreamFlush(d.converter);
        d.nextLinkBlock.assign(buffer, buffer + bytes);
        d.nextLinkRate = info->rate;
        d.nextLinkChannels = info->channels;
        return true;
    }
    SDL_AudioStreamPut(d.converter, buffer, static_cast<int>(bytes));
    return true;
}

int PlaybackStream::linkCount() const {
    return static_cast<int>(ov_streams(&decoder->file));
}

int PlaybackStream::firstLinkChannels() const {
    const vorbis_info* info = ov_info(&decoder->file, 0);
    return info ? info->channels : 0;
}

long PlaybackStream::firstLinkRate() const {
    const vorbis_info* info = ov_info(&decoder->file, 0);
    return info ? info->rate : 0;
}

int PlaybackStream::render(std::int16_t* out, int frames) {
    const int wanted = frames * audioBytesPerFrame;
    int got = 0;
    if (playing) {
        while (got < wanted) {
            const int n = SDL_AudioStreamGet(decoder->converter, reinterpret_cast<char*>(out) + got,
                                             wanted - got);
            if (n > 0)
                got += n;
            else if (!convertMore())
                break;
        }
    }
    if (got < wanted)
        std::memset(reinterpret_cast<char*>(out) + got, 0, static_cast<size_t>(wanted - got));
    for (int f = 0; f < frames; ++f) {
        played[playedNext] = (out[2 * f] + out[2 * f + 1]) / 65536.0f;
        playedNext = (playedNext + 1) % playedHistoryFrames;
    }
    return got / audioBytesPerFrame;
}

void PlaybackStream::playedSamples(float* samples, int framesBack) const {
    framesBack = std::clamp(framesBack, 0, playedHistoryFrames - spectrumFrames);
    const int first = playedNext + playedHistoryFrames - spectrumFrames - framesBack;
    for (int i = 0; i < spectrumFrames; ++i)
        samples[i] = played[(first + i) % playedHistoryFrames];
}

} // namespace platform
