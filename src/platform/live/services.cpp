// Live backend of the platform services: SDL message boxes, SDL's millisecond
// clock, SDL_Delay and the SDL keyboard state. All calls come from the show's
// one thread.
#include "platform/services.h"

#include "platform/live/live_state.h"
#include "platform/live/message_box.h"
#include "platform/report_error.h"
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <cstdio>

namespace platform {

namespace {

int SDLCALL watchEscape(void*, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE)
        live::liveState().escapePressedSinceQuery = true;
    return 0;
}

} // namespace

void showMessageBox(WindowHandle owner, const char* text, const char* caption) {
    reportMessageBox(text, caption);
    live::showDesktopMessageBox(owner ? owner->sdl : nullptr, live::liveState().window.window.sdl,
                                text, caption);
}

std::uint32_t tickCount() {
    if (const TickSource source = live::liveState().tickSource)
        return source();
    return static_cast<std::uint32_t>(SDL_GetTicks64());
}

void setTickSource(TickSource source) {
    live::liveState().tickSource = source;
}

void sleepMs(std::uint32_t ms) {
    SDL_Delay(ms);
}

std::uint16_t queryEscapeKey() {
    live::LiveState& state = live::liveState();
    if (!state.escapeWatchInstalled && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_AddEventWatch(watchEscape, nullptr);
        state.escapeWatchInstalled = true;
    }
    // The answer is the key's state now, whatever waits in the event queue:
    // SDL_PollEvent reads new input only once its queue is drained, and the
    // show takes one event per frame, so after a burst of input the key state
    // would otherwise lag by as many frames as there are queued events.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_PumpEvents();
    const Uint8* keys = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardState(nullptr) : nullptr;
    bool down = keys && keys[SDL_SCANCODE_ESCAPE];
    std::uint16_t result = 0;
    if (down)
        result |= 0x8000;
    if (state.escapePressedSinceQuery)
        result |= 0x0001;
    state.escapePressedSinceQuery = false;
    return result;
}

void debugOutput(const char* text) {
    // Text that cannot be written (stderr closed, or a pipe whose reader left)
    // is dropped; SIGPIPE is ignored, so that costs nothing but the failed write.
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void debugTrace(const char* text) {
    if (live::liveState().debugTrace)
        debugOutput(text);
}

} // namespace platform
