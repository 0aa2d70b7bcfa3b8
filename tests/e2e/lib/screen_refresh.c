/* Preloaded into the show by the end-to-end tests on Xvfb (LD_PRELOAD): a
   screen that refreshes 60 times a second. Xvfb shows each swapped frame at
   once, so a show there draws as fast as the cores let it (some 140 frames a
   second alone on llvmpipe) and takes them from every test beside it; a
   viewer's screen, or the Wayland compositor of the tests, holds the next
   swap until its next refresh. The show itself is unchanged: its loop still
   draws the next frame as soon as the swap returns. bench/frame_times reads
   the refreshes that frames missed through screen_refresh_missed(). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

#define REFRESH_NS 16666667LL /* 1/60 s */

static long long next_refresh; /* ns on CLOCK_MONOTONIC; 0 before the first swap */
static long long missed;       /* refreshes that passed with no new frame */

/* Refreshes missed since the first swap: a frame whose swap came after the
   refresh it was due for missed that one and every one that passed since. */
long long screen_refresh_missed(void) {
    return missed;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*swap)(void*);
    if (!swap)
        swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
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
        if (next_refresh > 0)
            missed += 1 + (now_ns - next_refresh) / REFRESH_NS;
        next_refresh = now_ns;
    }
    next_refresh += REFRESH_NS;
}
