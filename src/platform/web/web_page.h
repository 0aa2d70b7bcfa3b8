// The web backend's side of the page (tools/web/page/): what the C++ layer
// asks of the page's script, which holds the browser's state (the canvas's
// size, keys, the viewer's click, the AudioContext, the page's text).
// Backend-internal. The waits are asynchronous in the browser: the build
// unwinds the C++ stack to the browser for them (ASYNCIFY), so the show's
// loops keep their shape and the page stays live while they wait.
#pragma once

#include <cstdint>

namespace platform::web {

// The demo times (ms) at which the page wants a still of the show on the
// virtual clock (index.html?at=MS,...), in rising order; none: the real page.
int virtualStopCount();
std::uint32_t virtualStop(int index);

// Milliseconds since the page began (performance.now()).
double pageNowMs();

// Waits for the browser's next animation frame: the frame just drawn is
// shown then, and the page handles its input and resizes meanwhile.
void waitForAnimationFrame();

// Lets the page run for about `ms` milliseconds.
void pageSleep(std::uint32_t ms);

// Shows a message box's caption and text on the page (it does not wait).
void showPageMessage(const char* caption, const char* text);

// True once when Escape was pressed on the page since the previous call.
bool takeEscape();

// Asks the viewer for the click or key that lets the browser start sound and
// waits for it; true when the page's AudioContext then runs at 44100 Hz.
bool waitForSoundStart();

// Starts `frames` stereo 16-bit frames of music at 44100 Hz through the
// AudioContext, from its first frame, replacing what played before. False
// when the page cannot play them.
bool playPageMusic(const std::int16_t* samples, std::uint64_t frames);

// Milliseconds of the music started by playPageMusic that the viewer has
// heard, by the audio clock; 0 before the first is heard, -1 with no music.
double heardMusicMs();

// Sets the title to "ready MS" and waits until the page is done with the
// still (the test has taken its screenshot).
void stillReady(std::uint32_t demoTime);

// The show is over: the page says so and offers to play it again.
void pageShowEnded();

} // namespace platform::web
