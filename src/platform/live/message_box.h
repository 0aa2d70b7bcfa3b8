// The live show's message boxes on the desktop: SDL's box, readable and
// answered from the keyboard with a window manager or without one, and the
// show's window as it was once the box is gone. Live backend only.
#pragma once

#include <SDL.h>

namespace platform::live {

// Shows SDL's modal box with `text`, `caption` and one OK button that Return
// and Escape press, owned by `owner` when it is not null, and returns once it
// is dismissed (or a terminating signal closed it). `show` is the show's
// window, null before it is made. On X11:
// - `show`, once shown, is raised and has the keyboard focus again once the
//   box is gone;
// - where no window manager gives the box the focus, it is given it;
// - on a screen whose pixel values are not 8-bit red, green and blue (an
//   8-bit colour map, 16-bit colour), the box is black on white, drawn in the
//   screen's own black and white.
void showDesktopMessageBox(SDL_Window* owner, SDL_Window* show, const char* text,
                           const char* caption);

} // namespace platform::live
