// GLWindow: the show's one window with its OpenGL context, full-screen display
// mode and per-frame presentation, plus the front of the music module.
#pragma once

#include "platform/window.h"

class GLWindow {
  public:
    // Opens the window and its context; when a step fails, shows that step's
    // message box and goes on with what was set up. Never throws.
    GLWindow(int width, int height, int bits, bool fullscreen, const char* title);
    // Releases the context, the window and the window system, whatever the
    // opening reached. The display mode is left to the process end.
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // True when every step of the opening succeeded: the context is current.
    bool opened() const { return opening.opened; }
    // The step that failed, when opened() is false.
    platform::window::Step failedStep() const { return opening.failedStep; }

    // Shows the frame drawn since the previous call and handles at most one
    // waiting event. False, with nothing flushed or swapped, when that event is
    // the quit message. When the next frame is to be drawn at another size, the
    // picture is placed in it anew (render/picture.h).
    bool presentFrame();

    // Opens the music file and plays it from `seconds` on, reporting failures in
    // message boxes owned by this window.
    void startMusic(const char* file, float seconds);
    // Writes the spectrum of the music now playing into buffer[0..255]; the
    // result is the audio layer's, which callers need not read.
    unsigned fetchSpectrum(float* buffer);

  private:
    // Places the picture when the frame's size has changed.
    void followFrameSize();

    platform::window::OpenResult opening;
    platform::window::FrameSize frame; // the size the picture was placed in
};
