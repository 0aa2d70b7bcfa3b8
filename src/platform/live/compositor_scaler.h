// The staged picture scaled by the Wayland compositor. The show draws its
// frame at the staged size grown to the window's shape (1366 x 768 for 1024 x
// 768 on a 16:9 window: the picture at its own pixels between black bars of
// the show's own) into the window's own buffer, and a wp_viewport asks the
// compositor to show that buffer over the whole window, the picture scaled
// alike on both axes, within a pixel of where fitPicture places it. No
// stage, no copy: the scaling costs the show nothing, and its frames cost
// what they cost at the staged size. Live backend, Wayland only.
#pragma once

#include "platform/window.h"

struct wl_display;
struct wl_egl_window;
struct wl_surface;
struct wp_viewport;
struct wp_viewporter;

namespace platform::live {

class CompositorScaler {
  public:
    // Starts scaling the buffer of `surface`, whose EGL window is `eglWindow`.
    // False, with nothing kept, where the compositor offers no wp_viewporter.
    bool start(wl_display* display, wl_surface* surface, wl_egl_window* eglWindow);
    // Gives the viewport back and the EGL window the size drawableWidth x
    // drawableHeight (SDL's), so that frames are drawn at it again.
    void stop(int drawableWidth, int drawableHeight);
    bool started() const { return viewport != nullptr; }

    // After each swap, before the next frame is drawn: sizes the buffer for a
    // picture of `staged` on a window of `window` (surface units, SDL's window
    // size) whose drawable is `drawable` (pixels), and shows it over the whole
    // window. SDL sets the buffer to the drawable's size on a resize; this
    // sets it back. Only a change of the window's size costs requests.
    void fit(window::FrameSize staged, window::FrameSize window, window::FrameSize drawable);
    // The size of the frame the show draws next (fit's buffer).
    window::FrameSize frameSize() const { return frame; }

  private:
    wp_viewporter* viewporter = nullptr;
    wp_viewport* viewport = nullptr; // null: not started
    wl_egl_window* eglWindow = nullptr;
    window::FrameSize frame;
    window::FrameSize shownOn;   // the window size the viewport last covered
    window::FrameSize shownFrom; // and its drawable's
};

} // namespace platform::live
