// The whole run in the window its program has made, shared by the show and the
// capture tool (each links its own platform backend).
#pragma once

#include "render/picture.h"
#include "shell/frame_loop.h"
#include "shell/gl_window.h"

// The show's window: the design's size (designWidth x designHeight), 32 bits
// per pixel, full screen, titled "Moravelle VII". Each program makes it at the
// start of main, once its options are read, and destroys it after runDemo
// returns.
constexpr int showBits = 32;
constexpr const char* showTitle = "Moravelle VII";

// Load sequence, pause, music start, demo clock, frame loop, teardown, on
// `window`. Returns the program's exit code, 0. `drawScene` draws each frame
// (the scene schedule; a benchmark wraps it to time the frames).
int runDemo(GLWindow& window, SceneFunction drawScene = drawScheduledScene);
