// debugPrint: printf-style diagnostics for developers (stderr here); the viewer
// sees nothing.
#pragma once

// Formats into at most 2047 characters (longer text is cut) and writes it as is,
// with no newline or prefix added.
void debugPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
