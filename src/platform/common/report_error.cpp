// The platform layer's error lines on stderr; see report_error.h.
#include "platform/report_error.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform {

void reportError(const char* subsystem, const char* format, ...) {
    std::string line = subsystem ? subsystem : "";
    line += ": ";
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length > 0) {
        const std::size_t start = line.size();
        line.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&line[start], static_cast<std::size_t>(length) + 1, format, args);
        line.resize(start + static_cast<std::size_t>(length));
    }
    va_end(args);
    line += '\n';
    // One write, so that the line is not split by another thread's output.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void reportMessageBox(const char* text, const char* caption) {
    reportError(caption, "%s", text ? text : "");
}

void reportSdlError(const char* subsystem, const char* what) {
    if (what)
        reportError(subsystem, "%s: %s", what, SDL_GetError());
    else
        reportError(subsystem, "%s", SDL_GetError());
}

} // namespace platform
