// debugPrint: format into a fixed buffer and hand the text to the backend's
// debug trace.
#include "platform/services.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

void debugPrint(const char* format, ...) {
    char text[2048];
    text[0] = '\0'; // an encoding error in the format leaves an empty line
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    debugTrace(text);
}

} // namespace platform
