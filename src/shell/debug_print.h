// debugPrint: printf-style diagnostic lines for developers, sent to the
// platform's debug output (stderr); the viewer never sees them.
#pragma once

// Formats like printf into a 2048-byte buffer; output longer than 2047
// characters is cut off there. Nothing is added (no newline, no prefix).
void debugPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
