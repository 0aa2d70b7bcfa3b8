// The keeper of the screen's mode; see mode_keeper.h.
//
// The shows on one X screen share a note on its root window: the screen's
// configuration before the first of them switched the mode (screen size and
// every CRTC's mode, place, rotation and outputs) and the keepers that hold it.
// A keeper adds itself when it starts and takes itself off when its show's end
// of a pipe closes (at the show's own end or at its death); the last one to go
// sets the noted configuration again, where it differs, and removes the note.
// Every change of the note is made with the server grabbed.
#include "platform/live/mode_keeper.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::live {

namespace {

constexpr const char* noteName = "_MORAVELLE7_SCREEN_BEFORE_SHOWS";
// How long the show waits for the keeper to note the mode (ms).
constexpr int noteTimeoutMs = 5000;

struct CrtcConfig {
    long crtc = 0;
    long mode = 0; // 0: off
    long x = 0;
    long y = 0;
    long rotation = RR_Rotate_0;
    std::vector<long> outputs;

    bool operator==(const CrtcConfig& other) const {
        return crtc == other.crtc && mode == other.mode && x == other.x && y == other.y &&
               rotation == other.rotation && outputs == other.outputs;
    }
};

struct ScreenConfig {
    long width = 0;
    long height = 0;
    long mmWidth = 0;
    long mmHeight = 0;
    std::vector<CrtcConfig> crtcs;
};

// The note: the keepers' process ids and the configuration before the shows.
struct Note {
    std::vector<long> keepers;
    ScreenConfig before;
};

// The note as 32-bit items: keeper count, keepers, width, height, mm width,
// mm height, CRTC count, then per CRTC: id, mode, x, y, rotation, output
// count, outputs.
std::vector<long> encode(const Note& note) {
    std::vector<long> items{static_cast<long>(note.keepers.size())};
    items.insert(items.end(), note.keepers.begin(), note.keepers.end());
    const ScreenConfig& s = note.before;
    items.insert(items.end(),
                 {s.width, s.height, s.mmWidth, s.mmHeight, static_cast<long>(s.crtcs.size())});
    for (const CrtcConfig& c : s.crtcs) {
        items.insert(items.end(),
                     {c.crtc, c.mode, c.x, c.y, c.rotation, static_cast<long>(c.outputs.size())});
        items.insert(items.end(), c.outputs.begin(), c.outputs.end());
    }
    return items;
}

// Reads items[at..at+count) into `out`; false past the end.
bool take(const std::vector<long>& items, std::size_t& at, long count, std::vector<long>& out) {
    if (count < 0 || static_cast<std::size_t>(count) > items.size() - at)
        return false;
    out.assign(items.begin() + static_cast<long>(at),
               items.begin() + static_cast<long>(at) + count);
    at += static_cast<std::size_t>(count);
    return true;
}

// False for a note that is not whole (written by something else, or cut).
bool decode(const std::vector<long>& items, Note& note) {
    std::size_t at = 0;
    std::vector<long> head;
    if (!take(items, at, 1, head) || !take(items, at, head[0], note.keepers) ||
        !take(items, at, 5, head))
        return false;
    ScreenConfig& s = note.before;
    s = ScreenConfig{head[0], head[1], head[2], head[3], {}};
    const long crtcCount = head[4];
    for (long i = 0; i < crtcCount; ++i) {
        CrtcConfig c;
        if (!take(items, at, 6, head))
            return false;
        c.crtc = head[0];
        c.mode = head[1];
        c.x = head[2];
        c.y = head[3];
        c.rotation = head[4];
        if (!take(items, at, head[5], c.outputs))
            return false;
        s.crtcs.push_back(c);
    }
    return at == items.size();
}

// The screen's configuration now. Its size is asked of the server: Xlib's own
// copy is the one of the connection's start. The size in millimetres is
// Xlib's, which the keeper reads only at its start.
ScreenConfig readScreen(Display* display, Window root, XRRScreenResources* resources) {
    ScreenConfig screen;
    Window rootReturned = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, root, &rootReturned, &x, &y, &width, &height, &border, &depth);
    screen.width = width;
    screen.height = height;
    const int number = DefaultScreen(display);
    screen.mmWidth = DisplayWidthMM(display, number);
    screen.mmHeight = DisplayHeightMM(display, number);
    for (int i = 0; i < resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (!info)
            continue;
        CrtcConfig c{static_cast<long>(resources->crtcs[i]),
                     static_cast<long>(info->mode),
                     info->x,
                     info->y,
                     info->rotation,
                     {}};
        for (int o = 0; o < info->noutput; ++o)
            c.outputs.push_back(static_cast<long>(info->outputs[o]));
        screen.crtcs.push_back(c);
        XRRFreeCrtcInfo(info);
    }
    return screen;
}

bool sameScreen(const ScreenConfig& a, const ScreenConfig& b) {
    if (a.width != b.width || a.height != b.height || a.crtcs.size() != b.crtcs.size())
        return false;
    for (std::size_t i = 0; i < a.crtcs.size(); ++i)
        if (!(a.crtcs[i] == b.crtcs[i]))
            return false;
    return true;
}

// Sets the screen to `before` where it differs: the CRTCs that differ are
// turned off, the screen takes its size, and they get that configuration back
// (the order xrandr uses, so that no CRTC ever lies outside the screen).
void restoreScreen(Display* display, Window root, const ScreenConfig& before) {
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return;
    const ScreenConfig now = readScreen(display, root, resources);
    if (!sameScreen(now, before)) {
        std::vector<const CrtcConfig*> changed;
        for (const CrtcConfig& old : before.crtcs) {
            bool same = false;
            for (const CrtcConfig& current : now.crtcs)
                if (current.crtc == old.crtc)
                    same = current == old;
            if (same)
                continue;
            changed.push_back(&old);
            XRRSetCrtcConfig(display, resources, static_cast<RRCrtc>(old.crtc), CurrentTime, 0, 0,
                             None, RR_Rotate_0, nullptr, 0);
        }
        if (now.width != before.width || now.height != before.height)
            XRRSetScreenSize(display, root, static_cast<int>(before.width),
                             static_cast<int>(before.height), static_cast<int>(before.mmWidth),
                             static_cast<int>(before.mmHeight));
        for (const CrtcConfig* old : changed) {
            std::vector<RROutput> outputs(old->outputs.begin(), old->outputs.end());
            XRRSetCrtcConfig(display, resources, static_cast<RRCrtc>(old->crtc), CurrentTime,
                             static_cast<int>(old->x), static_cast<int>(old->y),
                             static_cast<RRMode>(old->mode), static_cast<Rotation>(old->rotation),
                             outputs.data(), static_cast<int>(outputs.size()));
        }
    }
    XRRFreeScreenResources(resources);
}

bool readNote(Display* display, Window root, Atom name, Note& note) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, name, 0, 1 << 16, False, XA_INTEGER, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    bool whole = false;
    if (data && type == XA_INTEGER && format == 32 && after == 0) {
        const long* items = reinterpret_cast<const long*>(data);
        whole = decode(std::vector<long>(items, items + count), note);
    }
    if (data)
        XFree(data);
    return whole;
}

void writeNote(Display* display, Window root, Atom name, const Note& note) {
    const std::vector<long> items = encode(note);
    XChangeProperty(display, root, name, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
}

bool processAlive(long pid) {
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Keeps only the keepers that still run, and `self` unless it is leaving.
void pruneKeepers(Note& note, long self, bool leaving) {
    std::vector<long> alive;
    for (long pid : note.keepers)
        if (pid != self && processAlive(pid))
            alive.push_back(pid);
    if (!leaving)
        alive.push_back(self);
    note.keepers = alive;
}

// The show's window, once the show has named it (0 before), and whether the
// server has said it is gone. The keeper's only thread writes both.
Window watchedWindow = 0;
bool watchedWindowGone = false;

// X errors in the keeper (a CRTC that cannot take its old mode, a note of
// another writer) leave the screen as the server has it; the keeper goes on.
// A show's window that no longer exists when the keeper watches it is gone.
int onKeeperXError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow && watchedWindow != 0 && error->resourceid == watchedWindow)
        watchedWindowGone = true;
    return 0;
}

// The screen's configuration now; no CRTCs when the server gives none.
ScreenConfig currentScreen(Display* display, Window root) {
    ScreenConfig screen;
    if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
        screen = readScreen(display, root, resources);
        XRRFreeScreenResources(resources);
    }
    return screen;
}

// Waits for the show's end: its end of the pipe closes (however it ends), or
// its window is destroyed. xkill ends the show's X connection, upon which the
// server destroys the window at once, while the show itself learns of it only
// at its next X call. The show writes its window's id into the pipe once its
// window is full screen in the show's mode; `playing` gets the screen's
// configuration of that moment (no CRTCs before).
void waitForShowEnd(Display* display, Window root, int showEnd, ScreenConfig& playing) {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == watchedWindow)
                return;
        }
        pollfd waits[2] = {{showEnd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[0].revents == 0)
            continue;
        unsigned long window = 0;
        const ssize_t got = read(showEnd, &window, sizeof window);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        if (got == sizeof window && window != 0) {
            playing = currentScreen(display, root);
            watchedWindow = window;
            XSelectInput(display, watchedWindow, StructureNotifyMask);
            XSync(display, False);
            if (watchedWindowGone)
                return;
        }
    }
}

// The keeper process: notes the screen, says so on `ready`, waits for the end
// of `showEnd`, then gives the screen back if it is the last keeper. Where
// other shows still play, it sets the screen as it was while its own show
// played: SDL gives a show's window the mode the show found at its start,
// and the first show found the screen before any show switched it.
[[noreturn]] void runKeeper(int showEnd, int ready) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        _exit(0); // `ready` closes unanswered: nothing is kept
    XSetErrorHandler(onKeeperXError);
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase))
        _exit(0);
    const Window root = DefaultRootWindow(display);
    const Atom name = XInternAtom(display, noteName, False);
    const long self = getpid();

    XGrabServer(display);
    Note note;
    const bool shared = readNote(display, root, name, note);
    pruneKeepers(note, self, false);
    if (!shared || note.keepers.size() == 1) {
        note.before = currentScreen(display, root);
        if (note.before.crtcs.empty()) {
            XUngrabServer(display);
            _exit(0);
        }
    }
    writeNote(display, root, name, note);
    XUngrabServer(display);
    XSync(display, False);
    const char noted = 1;
    if (write(ready, &noted, 1) != 1)
        _exit(0);
    close(ready);

    ScreenConfig playing;
    waitForShowEnd(display, root, showEnd, playing);

    XGrabServer(display);
    Note last;
    if (readNote(display, root, name, last)) {
        pruneKeepers(last, self, true);
        if (last.keepers.empty()) {
            restoreScreen(display, root, last.before);
            XDeleteProperty(display, root, name);
        } else {
            writeNote(display, root, name, last);
            if (!playing.crtcs.empty())
                restoreScreen(display, root, playing);
        }
    }
    XUngrabServer(display);
    XSync(display, False);
    _exit(0);
}

struct KeeperState {
    pid_t pid = 0;
    int showEnd = -1; // the write end the keeper watches
};
KeeperState keeper;

} // namespace

void startModeKeeper() {
    int watch[2], ready[2];
    if (keeper.pid != 0 || pipe2(watch, O_CLOEXEC) != 0)
        return;
    if (pipe2(ready, O_CLOEXEC) != 0) {
        close(watch[0]);
        close(watch[1]);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // A session of its own: the terminal's Ctrl+C and hang-up, meant for the
        // show, must not end the keeper first. It holds none of the show's other
        // files, so the show's X connection ends with the show.
        setsid();
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGPIPE, SIG_IGN);
        const int low = std::min(watch[0], ready[1]), high = std::max(watch[0], ready[1]);
        close_range(3, static_cast<unsigned>(low) - 1, 0);
        close_range(static_cast<unsigned>(low) + 1, static_cast<unsigned>(high) - 1, 0);
        close_range(static_cast<unsigned>(high) + 1, ~0U, 0);
        runKeeper(watch[0], ready[1]);
    }
    close(watch[0]);
    close(ready[1]);
    if (pid < 0) {
        close(watch[1]);
        close(ready[0]);
        return;
    }
    keeper.pid = pid;
    keeper.showEnd = watch[1];
    pollfd answer{ready[0], POLLIN, 0};
    char noted = 0;
    while (poll(&answer, 1, noteTimeoutMs) < 0 && errno == EINTR) {
    }
    if (!(answer.revents & POLLIN) || read(ready[0], &noted, 1) != 1)
        stopModeKeeper(); // no note: a keeper that can give nothing back
    close(ready[0]);
}

void keepModeWithWindow(unsigned long window) {
    if (keeper.pid == 0)
        return;
    // One write of a few bytes into an empty pipe: whole, never blocking long.
    if (write(keeper.showEnd, &window, sizeof window) != sizeof window)
        return; // the keeper is gone; it has nothing to keep
}

bool xServerIsXwayland() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0;
    bool xwayland = false;
    XRRScreenResources* resources =
        XRRQueryExtension(display, &eventBase, &errorBase)
            ? XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))
            : nullptr;
    for (int i = 0; resources && i < resources->noutput && !xwayland; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        xwayland = output && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        if (output)
            XRRFreeOutputInfo(output);
    }
    if (resources)
        XRRFreeScreenResources(resources);
    XCloseDisplay(display);
    return xwayland;
}

void stopModeKeeper() {
    if (keeper.pid == 0)
        return;
    close(keeper.showEnd);
    while (waitpid(keeper.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    keeper = KeeperState{};
}

} // namespace platform::live
