// The web backend's clocks: the virtual one of the still mode, the page's.
#include "platform/web/web_state.h"

#include "platform/web/web_page.h"

#include <algorithm>

namespace platform::web {

namespace {

// The capture program's default frame rate, so that stills compare frame for frame.
constexpr std::uint64_t gridFramesPerSecond = 60;

// Multiplying before dividing keeps the rounding from adding up: indices 1, 2, 3 give 16, 33, 50
// ms.
std::uint32_t gridTimeMs(std::uint64_t index) {
    return static_cast<std::uint32_t>(index * 1000 / gridFramesPerSecond);
}

} // namespace

WebState& webState() {
    static WebState* state = [] {
        auto* made = new WebState;
        const int count = virtualStopCount();
        for (int i = 0; i < count; ++i)
            made->stops.push_back(virtualStop(i));
        // nextStop only moves forward, so the stops must rise whatever order the page lists them
        // in.
        std::sort(made->stops.begin(), made->stops.end());
        return made;
    }();
    return *state;
}

bool stillMode() {
    return !webState().stops.empty();
}

std::uint32_t virtualTicks() {
    const WebState& state = webState();
    if (!state.musicStarted)
        return gridTimeMs(state.framesPresented);
    std::uint32_t demoTime = gridTimeMs(state.gridFrames);
    // A stop between grid points gets a frame of its own: with the grid at 50 and a stop at 40,
    // this gives 40.
    if (state.nextStop < state.stops.size())
        demoTime = std::min(demoTime, state.stops[state.nextStop]);
    return state.musicStartTick + demoTime;
}

void startVirtualMusicClock() {
    WebState& state = webState();
    if (state.musicStarted)
        return;
    // Read before musicStarted is set, while virtualTicks() still counts loading frames; 120 of
    // them make the start tick 2000.
    state.musicStartTick = virtualTicks();
    state.musicStarted = true;
    state.framesPresented = 0;
}

void advanceVirtualClock() {
    WebState& state = webState();
    if (state.musicStarted) {
        const std::uint32_t shown = virtualTicks() - state.musicStartTick;
        // A frame shown for an off-grid stop leaves the grid where it was: after 40 comes 50. A
        // stop on the grid advances both.
        if (shown == gridTimeMs(state.gridFrames))
            ++state.gridFrames;
        if (state.nextStop < state.stops.size() && shown == state.stops[state.nextStop]) {
            ++state.nextStop;
            stillReady(shown);
        }
    }
    ++state.framesPresented;
}

} // namespace platform::web
