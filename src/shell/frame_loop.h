// The frame loop on the demo clock: spectrum, clear, scene, present, Escape.
#pragma once

#include "shell/gl_window.h"
#include "shell/schedule.h"

#include <cstdint>

// Runs frames on `window` until demo time passes 62000 ms (that frame is not
// presented), presentFrame takes the quit message, or the Escape query after a
// frame is nonzero. Demo time is the tick counter minus `start`, unsigned 32-bit
// milliseconds, so it runs on smoothly across a wrap of the counter. Returns the
// number of frames presented. `drawScene` draws each frame's picture and reports
// the end of the show; the show's own is the scene schedule.
using SceneFunction = bool (*)(unsigned t);
unsigned runFrameLoop(GLWindow& window, std::uint32_t start,
                      SceneFunction drawScene = drawScheduledScene);
