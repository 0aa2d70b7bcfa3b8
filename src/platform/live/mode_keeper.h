// The screen's mode given back however the show ends (X11): a small process
// forked just before the display mode is switched, with an X connection of its
// own, gives the screen back the mode it had once the show is gone, even after
// kill -9 or xkill. Live backend only. Also: whether the X server is Xwayland.
#pragma once

namespace platform::live {

// Starts the keeper and returns once it has noted the screen's mode (at most
// a few seconds; where it cannot start or reach the X server, nothing is kept
// and the show goes on). The mode noted is the one before the first of all the
// shows running on this X screen switched it, so that overlapping shows leave
// the screen as it was before the first began. Call at most once per process.
void startModeKeeper();

// Names the show's window (its X id) to the keeper once it is made for good:
// its destruction, by the show or along with the show's X connection (xkill),
// ends the keeping as the show's end does. Does nothing when no keeper runs.
void keepModeWithWindow(unsigned long window);

// At the show's own end, once SDL has set the mode back: lets the keeper go and
// waits for it to finish. Does nothing when no keeper runs.
void stopModeKeeper();

// True when the X server is Xwayland (its outputs are named XWAYLAND...). It
// offers modes that it only emulates for the client, while the compositor
// gives a full-screen window the output's size anyway.
bool xServerIsXwayland();

} // namespace platform::live
