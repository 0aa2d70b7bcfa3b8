// A window made to cover its output at the output's own size (X11), kept so
// when the X screen changes size during the show (`xrandr -s`, a monitor
// plugged in) where no window manager refits it: an X window keeps the size
// it was made at. Live backend only.
#pragma once

namespace platform::live {

// Starts watching the X screen for changes of its size, for the show's
// window `window` (its X id). Where that cannot be done, nothing is watched.
void followScreenSize(unsigned long window);

// Called once a frame while the window exists: after a change of the
// screen's size, with no window manager running, moves and resizes the
// window to cover the output its top-left corner is on (the whole screen
// where no output holds it). The show then draws at the new size, as for any
// resize. Costs no round trip to the X server while the screen stays as it is.
void refitToScreen();

// Stops watching; does nothing when nothing is watched.
void stopFollowingScreen();

} // namespace platform::live
