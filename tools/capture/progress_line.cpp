// Progress output; see progress_line.h.
#include "progress_line.h"

#include <unistd.h>

#include <cstdio>

// Prints progress to stderr, throttled by the time since the last print. Whether stderr is a
// terminal is settled once here and picks both interval and line style. The last print counts as
// the start time, so the first update waits a full interval.
ProgressLine::ProgressLine(std::uint64_t totalFrames)
    : total(totalFrames), terminal(isatty(STDERR_FILENO) == 1), started(Clock::now()),
      lastPrint(started) {}

void ProgressLine::update(std::uint64_t done) {
    // A terminal line four times a second; a log gets a line every 10 s.
    const auto interval =
        terminal ? std::chrono::milliseconds(250) : std::chrono::milliseconds(10000);
    if (Clock::now() - lastPrint >= interval)
        print(done);
}

void ProgressLine::finish(std::uint64_t done) {
    print(done);
    end();
}

void ProgressLine::end() {
    if (lineOpen)
        std::fputc('\n', stderr);
    lineOpen = false;
}

void ProgressLine::print(std::uint64_t done) {
    lastPrint = Clock::now();
    lineOpen = terminal;
    const double seconds = std::chrono::duration<double>(lastPrint - started).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    // With 300 of 1200 frames done in 10 s, the rate is 30 and 30 s are left. Testing total > done
    // first keeps the unsigned subtraction from wrapping.
    const double left = rate > 0 && total > done ? static_cast<double>(total - done) / rate : 0.0;
    std::fprintf(stderr, "%sframes %llu/%llu, %.1f fps, %.0f s left%s", terminal ? "\r" : "",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                 rate, left, terminal ? "\033[K" : "\n");
    std::fflush(stderr);
}
