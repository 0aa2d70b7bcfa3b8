// Ends of the live show that come from outside the show: signals, the display
// connection lost, a window destroyed by another program, a signal while a
// message box is open. Handlers here only set flags or end the process; the
// show's thread acts on the flags.
#include "platform/live/session_end.h"

#include "platform/report_error.h"
#include "platform/signals.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free,
              "flags set from signal and X error handlers must be lock-free");

// A window of the show watched for its loss (X11).
struct WatchedWindow {
    unsigned long xid = 0; // 0: an unused entry
    Uint32 sdlId = 0;
    std::atomic<bool> lost{false}; // set by the X error handler
    bool reported = false;         // set by takeLostWindow
};

// What the handlers and the show's thread share. Plain static data, ready
// before the window is opened. Only the atomics are written
// by the handlers; everything else by the show's thread.
struct SessionEndState {
    // Set by the signal handler: `quitRequested` until takeSignalledQuit
    // reports it, `quitSignalled` for good.
    std::atomic<bool> quitRequested{false};
    std::atomic<bool> quitSignalled{false};

    // The show's own process: SDL shows message boxes in a forked child, which
    // inherits the X error handlers and must end quietly.
    pid_t showProcess = 0;

    // The show's X windows: one at a time, spare entries for windows remade.
    WatchedWindow watchedWindows[4];
    int nextWatchedWindow = 0;

    // The Wayland connection of the show's window, when it runs on Wayland.
    wl_display* waylandDisplay = nullptr;
};
SessionEndState session;

extern "C" void onTerminationSignal(int) {
    session.quitRequested = true;
    session.quitSignalled = true;
}

// Called by Xlib for every X error in this process (instead of its default,
// which ends the process). Makes no Xlib call: Xlib may hold the display's lock.
int onXError(Display*, XErrorEvent* error) {
    for (WatchedWindow& window : session.watchedWindows) {
        if (window.xid != 0 && window.xid == error->resourceid) {
            window.lost = true;
            return 0;
        }
    }
    // Requests that still name a window gone with a lost one, or with one SDL
    // has just destroyed: nothing to tell.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    reportError("window", "X error %d (request %d.%d) on resource 0x%lx", error->error_code,
                error->request_code, error->minor_code, error->resourceid);
    return 0;
}

// Called by Xlib when the connection to the X server breaks. Never returns:
// Xlib would call exit(), whose exit-time cleanup would run on the dead
// connection while the other threads go on. _exit ends every thread at once; the
// display mode needs no giving back, the server that held it is gone.
int onXConnectionLost(Display* display) {
    if (getpid() == session.showProcess)
        reportError("window", "lost the connection to the X display %s", DisplayString(display));
    _exit(1);
}

// Ends the processes the show's thread started: while a message box is open,
// the only one is the box's (SDL forks one for it).
void endChildProcesses() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/children",
                  static_cast<int>(session.showProcess));
    FILE* children = std::fopen(path, "r");
    if (!children)
        return;
    int pid = 0;
    while (std::fscanf(children, "%d", &pid) == 1)
        kill(pid, SIGKILL);
    std::fclose(children);
}

// Ends the process with one line naming the compositor, as a lost X server does.
[[noreturn]] void endForLostCompositor() {
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    reportError("window", "lost the connection to the Wayland compositor %s",
                name ? name : "wayland-0");
    _exit(1);
}

} // namespace

void installSignalHandlers() {
    if (session.showProcess != 0)
        return;
    session.showProcess = getpid();
    std::signal(SIGPIPE, SIG_IGN);
    catchSignals({SIGINT, SIGTERM, SIGHUP}, onTerminationSignal);
}

bool takeSignalledQuit() {
    return session.quitRequested.exchange(false);
}

void watchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0)
        return;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
}

void watchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return;
    if (info.subsystem == SDL_SYSWM_WAYLAND)
        session.waylandDisplay = info.info.wl.display;
    if (info.subsystem != SDL_SYSWM_X11)
        return;
    WatchedWindow& entry = session.watchedWindows[session.nextWatchedWindow];
    session.nextWatchedWindow = (session.nextWatchedWindow + 1) % 4;
    entry.xid = 0; // the handler ignores the entry while it changes
    entry.sdlId = SDL_GetWindowID(window);
    entry.lost = false;
    entry.reported = false;
    entry.xid = info.info.x11.window;
}

void endIfCompositorLost() {
    if (!session.waylandDisplay || wl_display_get_error(session.waylandDisplay) == 0)
        return;
    endForLostCompositor();
}

void endIfCompositorLostBeforeClosing() {
    if (!session.waylandDisplay)
        return;
    // libwayland notices a compositor gone only when it reads the connection,
    // and nothing reads it any more; the socket tells at once: a compositor
    // that closed its end has hung it up.
    pollfd connection{wl_display_get_fd(session.waylandDisplay), 0, 0};
    if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLHUP | POLLERR)) != 0)
        endForLostCompositor();
    endIfCompositorLost();
    session.waylandDisplay = nullptr;
}

void checkWindowAfterSwap(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const unsigned long xid = info.info.x11.window;
    XSync(display, False);
    // SDL selects StructureNotifyMask on its windows and makes no use of a
    // DestroyNotify: taking it from the queue leaves SDL nothing to miss.
    XEvent destroyed;
    if (!XCheckTypedWindowEvent(display, xid, DestroyNotify, &destroyed))
        return;
    for (WatchedWindow& entry : session.watchedWindows)
        if (entry.xid != 0 && entry.xid == xid)
            entry.lost = true;
}

bool isWindowLost(SDL_Window* window) {
    const Uint32 id = SDL_GetWindowID(window);
    for (const WatchedWindow& entry : session.watchedWindows)
        if (entry.xid != 0 && entry.sdlId == id && entry.lost)
            return true;
    return false;
}

Uint32 takeLostWindow() {
    for (WatchedWindow& entry : session.watchedWindows) {
        if (entry.xid != 0 && entry.lost && !entry.reported) {
            entry.reported = true;
            return entry.sdlId;
        }
    }
    return 0;
}

void showInterruptibleMessageBox(const SDL_MessageBoxData& box) {
    if (session.quitSignalled)
        return;
    // Watches for a signal while the box is open. It keeps looking until the
    // box returns, so a signal that comes just before SDL starts the box's
    // process still closes it.
    std::atomic<bool> boxClosed{false};
    std::thread watcher([&boxClosed] {
        while (!boxClosed) {
            if (session.quitSignalled)
                endChildProcesses();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int button = 0;
    SDL_ShowMessageBox(&box, &button);
    boxClosed = true;
    watcher.join();
}

} // namespace platform
