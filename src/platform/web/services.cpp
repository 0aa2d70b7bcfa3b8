// Web backend of the platform services: message boxes as text on the page,
// the tick counter from the page's clock (the audio clock while the music
// plays, the virtual clock in the still mode), sleeps that let the page run,
// Escape from the page's key events, debug output on the browser's console.
#include "platform/services.h"

#include "platform/report_error.h"
#include "platform/web/web_page.h"
#include "platform/web/web_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// The page shows the box's words beside the canvas and the show goes on at
// once: a page cannot hold the browser until a box is dismissed.
void showMessageBox(WindowHandle, const char* text, const char* caption) {
    reportMessageBox(text, caption);
    web::showPageMessage(caption, text);
}

std::uint32_t tickCount() {
    web::WebState& state = web::webState();
    if (state.tickSource)
        return state.tickSource();
    if (web::stillMode())
        return web::virtualTicks();
    double ms = web::pageNowMs();
    if (state.audioClock) {
        const double heard = web::heardMusicMs();
        if (heard >= 0)
            ms = state.audioClockBase + std::max(heard, 0.0);
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(ms)));
}

void setTickSource(TickSource source) {
    web::webState().tickSource = source;
}

// The still mode's clock takes no time for a pause, as the capture's does.
void sleepMs(std::uint32_t ms) {
    if (!web::stillMode())
        web::pageSleep(ms);
}

std::uint16_t queryEscapeKey() {
    return web::takeEscape() ? 0x0001 : 0;
}

void debugOutput(const char* text) {
    if (text)
        std::fputs(text, stderr);
}

// The smear wipe's running lines would fill the console; the page has no
// switch for them.
void debugTrace(const char*) {}

} // namespace platform
