// The captures to PNG files: --frames (every frame, and the music as
// audio.wav) and --stills (the frames at given demo times).
#pragma once

#include "capture_options.h"

#include "shell/gl_window.h"

// Each returns the program's exit status.
int captureFrames(const CaptureOptions& options, GLWindow& window);
int captureStills(const CaptureOptions& options, GLWindow& window);
