// The operating-system services the show uses besides its window: message box,
// millisecond tick counter, sleep, Escape-key query and debug output. Each
// backend (live, capture) supplies its own implementation of these functions;
// debugPrint, shared by both, formats for debugOutput.
#pragma once

#include <cstdint>

namespace platform {

// An opaque window handle; null means "no window". Owns nothing.
using WindowHandle = struct NativeWindow*;

// Shows a modal box with the text, the caption and one OK button, owned by
// `owner` when it is not null, and returns when it is dismissed. The caption
// and text also go to stderr as "caption: text". Where no box can be shown,
// stderr alone; the call never fails.
void showMessageBox(WindowHandle owner, const char* text, const char* caption);

// Milliseconds since an arbitrary start, counting up with real time and
// wrapping to 0 after 2^32 ms.
std::uint32_t tickCount();

// Replaces the tick counter's source (tests); null restores the real one.
using TickSource = std::uint32_t (*)();
void setTickSource(TickSource source);

// Blocks the calling thread for about `ms` milliseconds.
void sleepMs(std::uint32_t ms);

// Nonzero when Escape is down now or was pressed since the previous query,
// 0 otherwise.
std::uint16_t queryEscapeKey();

// Diagnostic text for developers (stderr); nothing is shown to the viewer.
void debugOutput(const char* text);

// The show's running debugging text (debugPrint's, written every frame of some
// scenes): debugOutput where the backend is told to write it, nowhere otherwise.
void debugTrace(const char* text);

// debugTrace formatted like printf into a 2048-byte buffer; output longer than
// 2047 characters is cut off there. Nothing is added (no newline, no prefix).
void debugPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

} // namespace platform
