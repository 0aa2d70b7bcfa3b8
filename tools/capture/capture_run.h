// What every kind of capture shares: the stop signals and their one line, the
// show's run with a frame sink set, the clip of frames that is written, and
// the one-line failures.
#pragma once

#include "capture_options.h"
#include "progress_line.h"

#include "platform/capture/capture_control.h"
#include "shell/demo_main.h"

#include <csignal>
#include <cstdint>
#include <string>

// The first stop signal that came; 0 for none.
extern volatile std::sig_atomic_t stopSignal;
// A pipe that receives a byte for each stop signal: its read end becomes
// readable, which wakes whatever waits on ffmpeg (see VideoEncoder).
extern int stopPipe[2];

// From now on every signal whose default action would end the program from
// outside stops the capture instead (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1
// and SIGUSR2, the timers' SIGALRM, SIGVTALRM and SIGPROF, the limits'
// SIGXCPU and SIGXFSZ, SIGPOLL, SIGPWR, SIGSTKFLT and the real-time signals),
// except one that the program's starter made it ignore (nohup). SIGPIPE is
// left to be ignored (a vanished ffmpeg shows as a failed write), and the
// signals of the program's own faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGTRAP, SIGSYS, SIGABRT) keep their default: nothing can go on after them.
// stopPipe must be open.
void catchStopSignals();

// Checked at every presented frame: once a stop signal came, asks the show to
// quit (again at each frame, as a loading frame takes the quit message
// without ending the run) and returns true.
bool stopRequested();

// Says that the capture was interrupted, by which signal ("SIGHUP",
// "SIGRTMIN+2"), and what it leaves (`left`); returns the exit status, 128 +
// the signal's number.
int interrupted(const std::string& left);

// Writes "moravelle7-capture: MESSAGE" and returns exit status 1.
int fail(const std::string& message);

// Ends the progress line before a failure's message.
int failAfterProgress(ProgressLine& progress, const std::string& message);

// Runs the show with the frame sink set beforehand. After a stop signal or a
// failure (`error` set by the sink) the progress line is ended and the exit
// status returned; left() names what the interrupted capture leaves, and runs
// after the show so it can first finish or remove what was being written.
// -1 when the show ran through and the capture goes on.
template <typename Left>
int runShow(GLWindow& window, ProgressLine& progress, const std::string& error, Left left) {
    runDemo(window);
    if (stopSignal != 0) {
        progress.end();
        return interrupted(left());
    }
    if (!error.empty())
        return failAfterProgress(progress, error);
    return -1;
}

// "N" or "N/M" as --fps takes it.
std::string rateText(platform::capture::FrameRate rate);

// The video frames written: those with demo time in [fromMs, toMs]. The show
// runs on the frame-rate grid up to fromMs, then on the grid again from
// fromMs, so the first written frame shows demo time fromMs exactly.
struct Clip {
    std::uint64_t firstIndex = 0; // video frames before the clip
    std::uint64_t frames = 0;     // frames in the clip
    std::uint32_t fromMs = 0;
    bool partOfShow = false; // not the whole show
};

// Counts clip frame `index` as written and asks the show to quit after the
// clip's last frame.
void clipFrameWritten(std::uint64_t index, const Clip& clip, std::uint64_t& done,
                      ProgressLine& progress);

// The clip of --from and --to; sets the capture backend's frame timeline for it.
Clip planClip(const CaptureOptions& options);

// Makes `directory` if needed and checks that a file can be made in it; false
// with the system's reason in `error`.
bool prepareDirectory(const std::string& directory, std::string& error);
