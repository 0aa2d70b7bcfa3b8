// The live backend's one state; see live_state.h.
#include "platform/live/live_state.h"

platform::live::LiveState& platform::live::liveState() {
    static LiveState state;
    return state;
}
