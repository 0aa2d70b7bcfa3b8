// The calls into the page's script (Module.page, set by tools/web/page/): each
// a few lines of JavaScript; the page's own file says what each does.
#include "platform/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, jsVirtualStopCount, (), {
    return Module.page.virtualStops ? Module.page.virtualStops.length : 0;
});
// The index is not checked: one past the end reads undefined, which reaches C++ as NaN, so callers
// stay below jsVirtualStopCount().
EM_JS(double, jsVirtualStop, (int index), { return Module.page.virtualStops[index]; });
EM_JS(double, jsNowMs, (), { return performance.now(); });
EM_ASYNC_JS(void, jsWaitForAnimationFrame, (), { await Module.page.nextFrame(); });
EM_ASYNC_JS(void, jsSleep, (double ms), {
    await new Promise(resolve => setTimeout(resolve, ms));
});
EM_JS(void, jsShowMessage, (const char* caption, const char* text), {
    Module.page.showMessage(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(int, jsTakeEscape, (), { return Module.page.takeEscape() ? 1 : 0; });
EM_ASYNC_JS(int, jsWaitForSoundStart, (), { return (await Module.page.startSound()) ? 1 : 0; });
// The array is a view into the wasm heap, not a copy: `samples` arrives as a byte offset, and the
// length counts 16-bit values, two per frame, so 3 frames give 6 values.
EM_JS(int, jsPlayMusic, (const void* samples, double frames), {
    return Module.page.playMusic(new Int16Array(HEAP16.buffer, samples, 2 * frames)) ? 1 : 0;
});
EM_JS(double, jsHeardMusicMs, (), { return Module.page.heardMusicMs(); });
EM_ASYNC_JS(void, jsStillReady, (double demoTime), { await Module.page.stillReady(demoTime); });
EM_JS(void, jsShowEnded, (), { Module.page.showEnded(); });
// clang-format on

namespace platform::web {

int virtualStopCount() {
    return jsVirtualStopCount();
}

std::uint32_t virtualStop(int index) {
    // The conversion drops a fraction, so 1500.7 becomes 1500; the page's value has to fit 32
    // unsigned bits.
    return static_cast<std::uint32_t>(jsVirtualStop(index));
}

double pageNowMs() {
    return jsNowMs();
}

void waitForAnimationFrame() {
    jsWaitForAnimationFrame();
}

void pageSleep(std::uint32_t ms) {
    jsSleep(ms);
}

void showPageMessage(const char* caption, const char* text) {
    // Either pointer may be null; the page then gets an empty string for it.
    jsShowMessage(caption ? caption : "", text ? text : "");
}

bool takeEscape() {
    return jsTakeEscape() != 0;
}

bool waitForSoundStart() {
    return jsWaitForSoundStart() != 0;
}

bool playPageMusic(const std::int16_t* samples, std::uint64_t frames) {
    // The frame count crosses as a double, an ordinary JavaScript number, exact up to 2^53.
    return jsPlayMusic(samples, static_cast<double>(frames)) != 0;
}

double heardMusicMs() {
    // The negative result for no music passes through unchanged; tickCount() tests for it and then
    // keeps to the page's clock.
    return jsHeardMusicMs();
}

void stillReady(std::uint32_t demoTime) {
    jsStillReady(demoTime);
}

void pageShowEnded() {
    jsShowEnded();
}

} // namespace platform::web
