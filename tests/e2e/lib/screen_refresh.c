/* Preloaded into the show by the end-to-end tests on Xvfb (LD_PRELOAD): a
   screen that refreshes 60 times a second. Xvfb shows each swapped frame at
   once, so a show there draws as fast as the cores let it (some 140 frames a
   second alone on llvmpipe) and takes them from every test beside it; a
   viewer's screen, or the Wayland compositor of the tests, holds the next
   swap until its next refresh. The show itself is unchanged: its loop still
   draws the next frame as soon as the swap returns. A frame the show puts on
   the window itself (its picture scaled on the CPU, XShmPutImage outside a
   buffer swap) is held alike. bench/frame_times reads the refreshes that
   frames missed through screen_refresh_missed(). */
#define _GNU_SOURCE
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <time.h>

#define REFRESH_NS 16666667LL /* 1/60 s */

static long long next_refresh; /* ns on CLOCK_MONOTONIC; 0 before the first frame */
static long long missed;       /* refreshes that passed with no new frame */
static int swapping;           /* inside a buffer swap: its puts are not frames */

/* Refreshes missed since the first frame: a frame shown after the refresh it
   was due for missed that one and every one that passed since. */
long long screen_refresh_missed(void) {
    return missed;
}

/* Holds the frame just shown until the next refresh. A frame that took longer
   than a refresh is shown at once and starts the count again, as on a screen
   that keeps no backlog. */
static void hold_until_refresh(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long now_ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    if (next_refresh > now_ns) {
        struct timespec at = {next_refresh / 1000000000LL, next_refresh % 1000000000LL};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL);
    } else {
        if (next_refresh > 0)
            missed += 1 + (now_ns - next_refresh) / REFRESH_NS;
        next_refresh = now_ns;
    }
    next_refresh += REFRESH_NS;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*swap)(SDL_Window*);
    if (!swap)
        swap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    swapping = 1;
    swap(window);
    swapping = 0;
    hold_until_refresh();
}

Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int src_x,
                  int src_y, int dst_x, int dst_y, unsigned int width, unsigned int height,
                  Bool send_event) {
    static Bool (*put)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                       unsigned int, Bool);
    if (!put)
        put = (Bool(*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int,
                       unsigned int, Bool))dlsym(RTLD_NEXT, "XShmPutImage");
    Bool status = put(display, drawable, gc, image, src_x, src_y, dst_x, dst_y, width, height,
                      send_event);
    if (!swapping) {
        XFlush(display);
        hold_until_refresh();
    }
    return status;
}
