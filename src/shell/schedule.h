// The scene schedule: which picture the show draws at each demo time, as one
// table that the show, the capture program's frame report and the tests read.
#pragma once

#include <cstddef>

// Demo time of the show's last frame (ms); the first frame past it ends the show.
constexpr unsigned showEndMs = 62000;

// Demo times (ms) at which the schedule's windows end, each the last
// millisecond of its scene; the music's sections change on them too.
namespace sceneEnd {
constexpr unsigned titleSplit = 3500;
constexpr unsigned starFieldA = 5000;
constexpr unsigned colourBars = 8000;
constexpr unsigned scanStrips = 12000;
constexpr unsigned stripsBarsStars = 15300;
constexpr unsigned kelvoPicture = 23000;
constexpr unsigned kelvoSmearWipe = 25000;
constexpr unsigned hexagon = 39000;
constexpr unsigned finalPicture = 45000;
constexpr unsigned titlePicture = 46000;
constexpr unsigned starFieldB = 55000;
constexpr unsigned modelScene = showEndMs;
} // namespace sceneEnd

// One effect of a window's picture and the clock origin it is given: its
// routine is called with localTime = t - origin (ms), so effects that span
// several windows (a star field) run on without a break.
struct ScheduledEffect {
    void (*draw)(unsigned localTime);
    unsigned origin; // demo time (ms) that the effect sees as 0
};

// One time window of the schedule. It runs from just above the previous
// window's `last` (from 0 for the first) up to and including its own `last`.
struct ScheduleWindow {
    unsigned last;              // demo time (ms)
    const char* scene;          // what it shows, for reports
    ScheduledEffect effects[3]; // drawn in this order; unused ones have a null draw
};

// Twelve windows in ascending order; the last one ends at showEndMs.
constexpr std::size_t scheduleWindowCount = 12;
extern const ScheduleWindow schedule[scheduleWindowCount];

// Draws the scene for demo time t (milliseconds since the music started) into
// the cleared frame and returns true; returns false, drawing nothing, once t is
// past showEndMs.
bool drawScheduledScene(unsigned t);
