// The live backend's one state and the setters of its control; see live_state.h
// and live_control.h.
#include "platform/live/live_state.h"

void platform::live::setScreenChoice(const ScreenChoice& choice) {
    liveState().screen = choice;
}

void platform::live::setResolution(const Resolution& resolution) {
    liveState().resolution = resolution;
}

void platform::live::setVsync(bool on) {
    liveState().vsync = on;
}

void platform::live::setDebugTrace(bool on) {
    liveState().debugTrace = on;
}

platform::live::LiveState& platform::live::liveState() {
    static LiveState state;
    return state;
}
