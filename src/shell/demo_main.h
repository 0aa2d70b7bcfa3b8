// The whole run after static initialisation, shared by the show and the capture
// tool (each links its own platform backend).
#pragma once

#include "shell/frame_loop.h"

// Load sequence, pause, music start, demo clock, frame loop, teardown, on the
// global demoWindow. Returns the program's exit code, 0. `drawScene` draws each
// frame (the scene schedule; a benchmark wraps it to time the frames).
int runDemo(SceneFunction drawScene = drawScheduledScene);
