// The capture's progress on stderr: frames done of the total, frames per second
// and time left; one line rewritten in place on a terminal, else a line now and
// then.
#pragma once

#include <chrono>
#include <cstdint>

class ProgressLine {
  public:
    explicit ProgressLine(std::uint64_t totalFrames);
    // Reports `done` frames finished; prints only when the last print is old enough.
    void update(std::uint64_t done);
    // Prints the final state and ends the line.
    void finish(std::uint64_t done);
    // Ends the line as it stands, for a capture that stopped early: a message
    // after it starts on a line of its own, and no final count claims more.
    void end();

  private:
    void print(std::uint64_t done);

    using Clock = std::chrono::steady_clock;
    std::uint64_t total;
    bool terminal;
    Clock::time_point started;
    Clock::time_point lastPrint;
    bool lineOpen = false; // a terminal line was printed and not yet ended
};
