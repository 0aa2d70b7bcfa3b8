// Records a PulseAudio source (a sink's monitor) to a raw file, 44100 Hz stereo
// s16le, and logs when each block reached the sink, on the same wall clock as
// bash's $EPOCHREALTIME, so a test can tell when each recorded sample was heard.
// Usage: sound_recorder SOURCE RAW_FILE TIMING_FILE; ends on SIGTERM or SIGINT,
// or with status 1 when the server goes away. Each timing line holds
// "SECONDS FRAMES": the wall time at which recorded frame FRAMES (counted from
// the file's start) was played by the sink.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

double wallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE RAW_FILE TIMING_FILE\n", argv[0]);
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = requestStop; // no SA_RESTART: a blocked read returns
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    constexpr int rate = 44100;
    constexpr int blockFrames = 441; // 10 ms
    const pa_sample_spec format{PA_SAMPLE_S16LE, rate, 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // The server runs its whole graph at the shortest latency a stream asks
    // for. 30 ms fragments, longer than the latency the show's own stream asks
    // (about 26 ms), leave that pace to the show, as on a desktop where only
    // the show plays. (10 ms fragments ran the graph in 5.3 ms cycles, and a
    // stall of the server's thread longer than one cycle, which a loaded
    // virtual machine shows now and then, dropped a cycle of the show's sound.)
    // The sound's timing is read at that grain: a show whose music was
    // measured 2-7 ms late with 10 ms fragments measures 8-33 ms late.
    attr.fragsize = 3 * blockFrames * 4;
    int error = 0;
    pa_simple* source = pa_simple_new(nullptr, "sound_recorder", PA_STREAM_RECORD, argv[1],
                                      "monitor", &format, nullptr, &attr, &error);
    if (!source) {
        std::fprintf(stderr, "sound_recorder: %s\n", pa_strerror(error));
        return 1;
    }
    std::FILE* raw = std::fopen(argv[2], "wb");
    std::FILE* timing = std::fopen(argv[3], "w");
    if (!raw || !timing) {
        std::fprintf(stderr, "sound_recorder: cannot write the output files\n");
        return 1;
    }
    std::fprintf(stderr, "sound_recorder: recording\n");
    std::int16_t block[2 * blockFrames];
    std::uint64_t frames = 0;
    int status = 0;
    while (!stopRequested) {
        if (pa_simple_read(source, block, sizeof block, &error) < 0) {
            if (!stopRequested) {
                std::fprintf(stderr, "sound_recorder: %s\n", pa_strerror(error));
                status = 1;
            }
            break;
        }
        const double now = wallSeconds();
        // The source's latency: how long ago the newest frame read was played.
        const pa_usec_t latency = pa_simple_get_latency(source, &error);
        frames += blockFrames;
        std::fwrite(block, sizeof block, 1, raw);
        std::fprintf(timing, "%.6f %llu\n", now - static_cast<double>(latency) * 1e-6,
                     static_cast<unsigned long long>(frames));
    }
    std::fclose(raw);
    std::fclose(timing);
    pa_simple_free(source);
    return status;
}
