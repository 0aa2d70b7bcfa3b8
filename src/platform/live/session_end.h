// How the desktop ends the live show from outside: termination signals, the
// connection to the display lost, the show's window destroyed by another
// program, and a signal while a message box is open. Live backend only.
#pragma once

#include <SDL.h>

namespace platform {

// Installs the process's signal handling; later calls do nothing. SIGINT,
// SIGTERM and SIGHUP ask the show to end (takeSignalledQuit); one that was
// ignored when the process started stays ignored, as for a background job of a
// shell or under nohup. SIGPIPE is ignored: a closed stderr pipe only makes
// writes to it fail.
void installSignalHandlers();

// True once for each terminating signal received: the live window backend
// reports it as the quit message.
bool takeSignalledQuit();

// To be called once SDL's video subsystem is up. On X11: a broken connection to
// the X server ends the process at once with one line on stderr and status 1
// (nothing can be shown or given back any more, and Xlib would otherwise run
// the process's exit-time cleanup on the dead connection); an X error on
// a watched window marks it lost; other X errors are written to stderr and no
// longer end the process.
void watchDisplayConnection();

// Watches the window for being destroyed by another program (X11), and keeps
// its Wayland connection for endIfCompositorLost.
void watchWindow(SDL_Window* window);

// On Wayland: if the connection to the compositor has failed (SDL would report
// it as a quit), ends the process at once with one line on stderr and status 1,
// as for a lost X server. Called after each read of the connection.
void endIfCompositorLost();

// On Wayland, at the end of the show, where nothing reads the compositor
// connection any more: ends the process as endIfCompositorLost does if the
// compositor is gone (asked without blocking), then forgets the connection,
// which SDL is about to close.
void endIfCompositorLostBeforeClosing();

// After a swap and before the next frame draws (X11): a round trip to the X
// server brings in its errors and events, and a DestroyNotify of the watched
// window marks it lost. Without it a window destroyed while the show waits
// for the display's refresh shows only through the next frame's first error,
// which can be the failed geometry query that sizes that frame.
void checkWindowAfterSwap(SDL_Window* window);

// True once an X error or its DestroyNotify showed the watched window to be
// gone. Nothing may be drawn to it from then on: Mesa's software rasteriser
// sizes the next frame from a geometry query that failed, with whatever its
// output held.
bool isWindowLost(SDL_Window* window);

// The SDL id of a watched window found lost, once per window; 0 when none.
Uint32 takeLostWindow();

// SDL's modal message box `box`. A terminating signal while it is open closes
// it (the box runs in a process of its own, which is ended); after such a
// signal no box is shown.
void showInterruptibleMessageBox(const SDL_MessageBoxData& box);

} // namespace platform
