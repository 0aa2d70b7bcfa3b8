// debugPrint over the platform's debug output.
#include "shell/debug_print.h"

#include "platform/services.h"

#include <cstdarg>
#include <cstdio>

// Formats into a stack buffer, then hands the platform one finished string.
void debugPrint(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    // Text that is cut still ends in a null.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::debugOutput(text);
}
