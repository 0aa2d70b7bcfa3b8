// The staged picture scaled by the Wayland compositor through wp_viewporter;
// see compositor_scaler.h.
#include "platform/live/compositor_scaler.h"

#include "platform/picture_rect.h"

#include "viewporter-client-protocol.h"
#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::live {

namespace {

// The registry's globals, looked for the viewporter only.
void noteGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                uint32_t /*version*/) {
    if (std::strcmp(interface, wp_viewporter_interface.name) == 0)
        *static_cast<wp_viewporter**>(data) = static_cast<wp_viewporter*>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
}
void noteGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {noteGlobal, noteGlobalRemoved};

} // namespace

bool CompositorScaler::start(wl_display* display, wl_surface* surface, wl_egl_window* window) {
    // A queue of its own, so that the round trip dispatches none of SDL's
    // events; the viewporter then moves to the display's default queue.
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_display* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wp_viewporter* found = nullptr;
    wl_registry_add_listener(registry, &registryListener, &found);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    if (found)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found), nullptr);
    wl_event_queue_destroy(queue);
    if (!found)
        return false;
    viewporter = found;
    viewport = wp_viewporter_get_viewport(viewporter, surface);
    eglWindow = window;
    frame = shownOn = shownFrom = window::FrameSize{};
    return true;
}

void CompositorScaler::stop(int drawableWidth, int drawableHeight) {
    if (!viewport)
        return;
    wp_viewport_destroy(viewport);
    wp_viewporter_destroy(viewporter);
    viewport = nullptr;
    viewporter = nullptr;
    wl_egl_window_resize(eglWindow, drawableWidth, drawableHeight, 0, 0);
}

void CompositorScaler::fit(window::FrameSize staged, window::FrameSize window,
                           window::FrameSize drawable) {
    if (staged.width <= 0 || staged.height <= 0 || window.width <= 0 || window.height <= 0 ||
        drawable.width <= 0 || drawable.height <= 0)
        return;
    // Where the picture goes on the window (drawable pixels), and how many of
    // those pixels one of the picture's is on each axis.
    const PictureRect to = fitPicture(staged.width, staged.height, drawable.width, drawable.height);
    const double kx = static_cast<double>(to.width) / staged.width;
    const double ky = static_cast<double>(to.height) / staged.height;
    // The buffer: the picture's size, and across the bars the window's size
    // in picture pixels, rounded up; in whole multiples of the buffer's scale
    // (drawable pixels per surface unit), as a buffer's size must be. The
    // show centres its picture in it, as placePicture does: on the window it
    // lands within a picture pixel of where fitPicture puts it.
    const int scale = std::max(1, drawable.width / window.width);
    const auto bufferSide = [scale](int pixels) { return (pixels + scale - 1) / scale * scale; };
    const bool barsBeside = to.height == drawable.height;
    frame = {
        bufferSide(barsBeside ? static_cast<int>(std::ceil(drawable.width / kx)) : staged.width),
        bufferSide(barsBeside ? staged.height : static_cast<int>(std::ceil(drawable.height / ky)))};
    // Mesa reallocates the buffer only when its size differs.
    wl_egl_window_resize(eglWindow, frame.width, frame.height, 0, 0);
    if (window.width == shownOn.width && window.height == shownOn.height &&
        drawable.width == shownFrom.width && drawable.height == shownFrom.height)
        return;
    // The part of the buffer shown over the whole window, from its top left
    // corner (a compositor may not honour another origin: sway 1.7's pixman
    // renderer does not), so that the picture is scaled alike on both axes;
    // in surface units (buffer pixels over the scale).
    const double width = std::min(drawable.width / kx, static_cast<double>(frame.width));
    const double height = std::min(drawable.height / ky, static_cast<double>(frame.height));
    // Applied with the next buffer the swap attaches.
    wp_viewport_set_source(viewport, 0, 0, wl_fixed_from_double(width / scale),
                           wl_fixed_from_double(height / scale));
    wp_viewport_set_destination(viewport, window.width, window.height);
    shownOn = window;
    shownFrom = drawable;
}

} // namespace platform::live
