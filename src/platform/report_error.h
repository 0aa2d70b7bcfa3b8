// The platform layer's one error path: every failure a backend notices and
// the show cannot see (a window the system refuses, an audio device that will
// not open) is told to the developer through here, as one line on stderr.
#pragma once

namespace platform {

// Writes "SUBSYSTEM: TEXT" and a newline to stderr as one write, TEXT formatted
// like printf. SUBSYSTEM names the part of the layer that failed ("window",
// "audio", ...). Never fails; an encoding error in the format leaves TEXT empty.
void reportError(const char* subsystem, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The copy of a message box that every backend writes to stderr, whether or
// not it can show the box: "CAPTION: TEXT" and a newline; null counts as "".
void reportMessageBox(const char* text, const char* caption);

// reportError with SDL's last error as the detail: "SUBSYSTEM: WHAT: SDL's
// error", or "SUBSYSTEM: SDL's error" when `what` is null.
void reportSdlError(const char* subsystem, const char* what);

} // namespace platform
