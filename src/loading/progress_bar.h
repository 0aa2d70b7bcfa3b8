// The loading screen: a thin progress bar with a title line and a caption in
// front of the title picture, drawn and presented once per loading step.
#pragma once

#include "assets/texture.h"

#include <functional>
#include <optional>
#include <string>

// Shows the frame just drawn on the show's window; false when presenting took
// the quit message instead. Supplied by the shell, which owns the window and
// its event queue.
using PresentFunction = std::function<bool()>;

// Coordinates are normalised device coordinates (the bar is drawn with
// identity matrices), y upwards.
struct ProgressBar {
    int expectedEntries = 0; // loading frames the sequence is expected to draw
    int count = 0;           // loading frames drawn so far
    float left = 0, right = 0, top = 0, bottom = 0;
    float border = 0;                   // thickness of the frame lines
    float fullWidth = 0;                // length of a full fill: |left| + |right|
    std::string title;                  // first text line
    std::optional<std::string> caption; // second text line, naming the current step
};

// A new bar (note the order: left, top, right, bottom) with count 0 and copies
// of both strings; a null caption gives a frame with the title line only.
ProgressBar* createProgressBar(float left, float top, float right, float bottom, float border,
                               int expectedEntries, const char* title, const char* caption);

// Replaces the caption with a copy of `caption` (null: no caption line).
void setProgressCaption(ProgressBar* bar, const char* caption);

// Draws the frame lines and the fill for the frames counted so far, in the
// current colour with identity matrices, then counts this frame.
void drawProgressBar(ProgressBar* bar);

// Clears, draws the bar, the title line (or, once more frames were drawn than
// expected, the warning "Entries skulle vært minst N"), the caption and then
// `image` over the whole viewport behind them, and presents the frame with
// `present`. Returns 0, or -1 when the warning was shown. `quitTaken` is set
// when presenting took the quit message, which the sequence must not lose.
int drawLoadingScreen(ProgressBar* bar, const GLWrapper::Texture* image, PresentFunction present,
                      bool& quitTaken);
