// The machinery every kind of capture shares; see capture_run.h.
#include "capture_run.h"

#include "platform/signals.h"
#include "shell/schedule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace capture = platform::capture;

volatile std::sig_atomic_t stopSignal = 0;
int stopPipe[2] = {-1, -1};

namespace {

// Notes the first stop signal and writes to stopPipe.
void onStopSignal(int signal) {
    // The first signal names the stop; a second one only wakes the waits.
    if (stopSignal == 0)
        stopSignal = signal;
    // write() may change errno, and the signal can land between a failed call and the code that
    // reads its errno, so the handler puts the old value back.
    const int savedErrno = errno;
    const char byte = 1;
    // A handler can do nothing about a failed write, and stopSignal is already set by then, so the
    // result is dropped.
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
    errno = savedErrno;
}

// "SIGHUP", "SIGRTMIN+2", as kill -l names them.
std::string signalName(int signal) {
    // sigabbrev_np returns the name without its prefix ("HUP") and null for a real-time signal,
    // which falls through to the range test below.
    if (const char* name = sigabbrev_np(signal))
        return std::string("SIG") + name;
    if (signal >= SIGRTMIN && signal <= SIGRTMAX)
        return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
    return "signal " + std::to_string(signal);
}

} // namespace

void catchStopSignals() {
    platform::catchSignals({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                            SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR, SIGSTKFLT},
                           onStopSignal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        platform::catchSignals({signal}, onStopSignal);
}

bool stopRequested() {
    if (stopSignal == 0)
        return false;
    platform::window::postQuit();
    return true;
}

int interrupted(const std::string& left) {
    std::fprintf(stderr, "moravelle7-capture: interrupted by %s; %s\n",
                 signalName(stopSignal).c_str(), left.c_str());
    // The shell's convention for death by signal: SIGINT, number 2, gives 130.
    return 128 + stopSignal;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "moravelle7-capture: %s\n", message.c_str());
    return 1;
}

int failAfterProgress(ProgressLine& progress, const std::string& message) {
    progress.end();
    return fail(message);
}

std::string rateText(capture::FrameRate rate) {
    return std::to_string(rate.frames) +
           (rate.seconds == 1 ? "" : "/" + std::to_string(rate.seconds));
}

void clipFrameWritten(std::uint64_t index, const Clip& clip, std::uint64_t& done,
                      ProgressLine& progress) {
    // `index` counts from the show's first frame and must not be below firstIndex, or the unsigned
    // subtraction wraps. With firstIndex 30, frame 30 makes `done` 1.
    done = index - clip.firstIndex + 1;
    progress.update(done);
    if (done == clip.frames)
        platform::window::postQuit();
}

Clip planClip(const CaptureOptions& options) {
    // 64-bit operands keep the products below from being cut to 32 bits. Both divisions round up.
    // At 30/1 with fromMs 1001 and toMs 2001, firstIndex is (30030 + 999) / 1000 = 31 and frames
    // is (1001 * 30 + 999) / 1000 = 31. The + 1 on the span is there because frame times are
    // rounded down to whole milliseconds. toMs must not be below fromMs.
    const std::uint64_t framesPerMs = options.rate.frames;
    const std::uint64_t perMs = std::uint64_t{1000} * options.rate.seconds;
    Clip clip;
    clip.fromMs = options.fromMs;
    clip.partOfShow = options.fromMs > 0 || options.toMs < showEndMs;
    // Grid frames k before fromMs: k * 1000 * M / N < fromMs.
    clip.firstIndex = (options.fromMs * framesPerMs + perMs - 1) / perMs;
    // Clip frames j: j * 1000 * M / N <= toMs - fromMs.
    clip.frames = ((options.toMs - options.fromMs + 1) * framesPerMs + perMs - 1) / perMs;
    // firstIndex is 0 only when fromMs is 0, where the plain grid already starts at the clip.
    if (clip.firstIndex > 0) {
        const capture::FrameRate rate = options.rate;
        // The lambda holds copies, so it does not depend on this function's locals after the
        // return.
        const Clip c = clip;
        capture::setFrameTimeline([rate, c](std::uint64_t index) {
            return static_cast<std::uint32_t>(
                index < c.firstIndex ? capture::frameTimeMs(index, rate)
                                     : c.fromMs + capture::frameTimeMs(index - c.firstIndex, rate));
        });
    }
    return clip;
}

bool prepareDirectory(const std::string& directory, std::string& error) {
    // EEXIST also covers a plain file of that name; mkstemp below then fails and gives the reason.
    // Only the last path component is created.
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp replaces the X's in place, so `probe` holds the real name for unlink.
    std::string probe = directory + "/.moravelle7-capture-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    unlink(probe.c_str());
    return true;
}
