/* Preloaded into the show by the end-to-end tests on Xvfb (LD_PRELOAD): a
   screen that refreshes 60 times a second. Xvfb shows each swapped frame at
   once, so a show there draws as fast as the cores let it (some 140 frames a
   second alone on llvmpipe) and takes them from every test beside it; a
   viewer's screen, or the Wayland compositor of the tests, holds the next
   swap until its next refresh. The show itself is unchanged: its loop still
   draws the next frame as soon as the swap returns. Where the show puts its
   frames on the window itself (its CPU-scaled picture on X11) it paces them
   by the display's refresh rate, which Xvfb gives as 0: this screen says 60. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#define REFRESH_NS 16666667LL /* 1/60 s */

int SDL_GetCurrentDisplayMode(int display, SDL_DisplayMode* mode) {
    static int (*get)(int, SDL_DisplayMode*);
    if (!get)
        get = (int (*)(int, SDL_DisplayMode*))dlsym(RTLD_NEXT, "SDL_GetCurrentDisplayMode");
    int status = get(display, mode);
    if (status == 0 && mode->refresh_rate == 0)
        mode->refresh_rate = 60;
    return status;
}

static long long next_refresh; /* ns on CLOCK_MONOTONIC; 0 before the first swap */

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*swap)(SDL_Window*);
    if (!swap)
        swap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    swap(window);
    /* A frame that took longer than a refresh is shown at once and starts
       the count again, as on a screen that keeps no backlog. */
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long now_ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    if (next_refresh > now_ns) {
        struct timespec at = {next_refresh / 1000000000LL, next_refresh % 1000000000LL};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL);
    } else {
        next_refresh = now_ns;
    }
    next_refresh += REFRESH_NS;
}
