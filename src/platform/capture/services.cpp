// Capture backend of the platform services: no desktop and no real time.
// Message boxes go to stderr only, the tick counter is the virtual clock that
// presented frames advance, sleeps return at once, Escape is never pressed.
#include "platform/services.h"

#include "platform/capture/capture_state.h"
#include "platform/report_error.h"

#include <cstdio>

namespace platform {

void showMessageBox(WindowHandle, const char* text, const char* caption) {
    reportMessageBox(text, caption);
}

std::uint32_t tickCount() {
    const TickSource source = capture::captureState().tickSource;
    return source ? source() : capture::virtualTicks();
}

void setTickSource(TickSource source) {
    capture::captureState().tickSource = source;
}

// Time in a capture is what the frames say: a pause before the music shows no
// frame, so it takes no time in the video either.
void sleepMs(std::uint32_t) {}

std::uint16_t queryEscapeKey() {
    return 0;
}

void debugOutput(const char* text) {
    std::FILE* out = capture::captureState().debugOutput;
    if (!out || !text)
        return;
    std::fputs(text, out);
    std::fflush(out);
}

void debugTrace(const char* text) {
    debugOutput(text);
}

} // namespace platform
