// Control of the live backend, for the show's program only: which display the
// window goes to, full screen at the desktop's own size instead of a mode
// switch, the size the show draws at, whether frames wait for the display's
// refresh, and whether the running debugging text is written. Set before the
// window is opened.
#pragma once

namespace platform::live {

struct ScreenChoice {
    // SDL's display index, 0 for the first; checked against countDisplays().
    int display = 0;
    // A full-screen window covers the display at the desktop's size and the
    // picture is letterboxed; the display mode is not switched.
    bool desktopFullScreen = false;
};
void setScreenChoice(const ScreenChoice& choice);

// The size in pixels the show draws its frames at.
struct Resolution {
    enum class Kind {
        native,   // the window's drawable, whatever its size: its own pixels
        original, // the size the window asks for (the show's 1024 x 768)
        fixed,    // width x height
    };
    Kind kind = Kind::native;
    int width = 0; // fixed only
    int height = 0;
};
// Where the drawable has another size than original or fixed, the frame is
// scaled to fit the window, its shape kept, between black bars: drawn on a
// stage of that size and copied scaled sharp (whole window pixels per frame
// pixel, blended only where a window pixel straddles two) or, with software
// OpenGL on X11, read back and scaled on the CPU; on Wayland drawn with bars
// of its own in a buffer of the window's shape that the compositor scales.
void setResolution(const Resolution& resolution);

// On (the default), each frame is shown at the display's next refresh: swap
// interval -1 (adaptive: a frame that comes late is shown at once, not a
// whole refresh later) where the driver offers it, else 1. Off, frames follow
// each other as fast as they can be drawn (swap interval 0).
void setVsync(bool on);

// The show's running debugging text (debugTrace, the smear wipe's lines) goes
// to stderr when on (the default), nowhere when off. The one-line reports of
// debugOutput go to stderr either way.
void setDebugTrace(bool on);

// The number of displays the window system offers, or -1 when no window
// system answers (open() then reports that itself): the window system the
// window will use for the screen choice set before. Opens and closes the
// video subsystem without loading the GL driver.
int countDisplays();

} // namespace platform::live
