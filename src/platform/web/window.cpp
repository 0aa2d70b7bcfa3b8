// Web window backend: the page's canvas (#canvas) with a WebGL 1 context made
// through emscripten's html5 API. The page is the display: it sizes the
// canvas to its device pixels and offers full screen itself, so there is no
// mode to read or switch. A present waits for the browser's next animation
// frame, in which the frame is shown; in the still mode it advances the
// virtual clock instead and shows nothing until a still is due.
#include "platform/window.h"

#include "platform/report_error.h"
#include "platform/web/web_page.h"
#include "platform/web/web_state.h"

#include <GL/gl.h>

namespace platform::window {

namespace {

constexpr const char* canvasSelector = "#canvas";

} // namespace

OpenResult open(const Request& request) {
    web::WebState& state = web::webState();
    OpenResult result;
    state.window.title = request.title;
    result.window = &state.window;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An alpha channel as the desktop's 32-bit framebuffer has: WebGL copies
    // the framebuffer into an RGBA texture (the render targets) only from a
    // framebuffer with alpha. The page composites the canvas, premultiplied,
    // over black, so each pixel shows its colour whatever its alpha.
    attributes.alpha = true;
    attributes.premultipliedAlpha = true;
    attributes.depth = request.format.depthBits > 0;
    attributes.stencil = request.format.stencilBits > 0;
    attributes.antialias = false;
    attributes.majorVersion = 1;
    state.context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (state.context <= 0) {
        reportError("window", "the browser gives the canvas no WebGL context (%d)",
                    static_cast<int>(state.context));
        state.context = 0;
        result.failedStep = Step::createContext;
        return result;
    }
    if (emscripten_webgl_make_context_current(state.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        reportError("window", "the canvas's WebGL context cannot be made current");
        result.failedStep = Step::makeCurrent;
        return result;
    }
    state.window.hasContext = true;
    result.opened = true;
    return result;
}

FrameSize frameSize() {
    const web::WebState& state = web::webState();
    FrameSize size;
    if (state.window.hasContext)
        emscripten_get_canvas_element_size(canvasSelector, &size.width, &size.height);
    return size;
}

bool present() {
    web::WebState& state = web::webState();
    if (state.pendingQuits > 0) {
        --state.pendingQuits;
        return false;
    }
    glFlush();
    if (web::stillMode())
        web::advanceVirtualClock();
    else
        web::waitForAnimationFrame();
    return true;
}

void postQuit() {
    ++web::webState().pendingQuits;
}

void close() {
    web::WebState& state = web::webState();
    if (state.context) {
        emscripten_webgl_make_context_current(0);
        emscripten_webgl_destroy_context(state.context);
        state.context = 0;
    }
    state.window.hasContext = false;
    web::pageShowEnded();
}

} // namespace platform::window
