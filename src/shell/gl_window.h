// GLWindow: the show's one window with its OpenGL context, full-screen display
// mode and per-frame presentation, plus the front of the music module.
#pragma once

#include "platform/window.h"

class GLWindow {
  public:
    // Builds the window and context step by step; a failing step shows its
    // message box and ends construction, keeping what was set up. Never throws.
    GLWindow(int width, int height, int bits, bool fullscreen, const char* title);
    // Releases the context, the window and the window class, whatever
    // construction reached. The display mode is left to the process end.
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Shows the frame drawn since the previous call and handles at most one
    // waiting event. False, with nothing flushed or swapped, when that event is
    // the quit message.
    bool presentFrame();

    // Opens the music file and plays it from `seconds` on, reporting failures in
    // message boxes owned by this window.
    void startMusic(const char* file, float seconds);
    // Writes the spectrum of the music now playing into buffer[0..255]; the
    // result is the audio layer's, which callers need not read.
    unsigned fetchSpectrum(float* buffer);

    platform::WindowHandle hWnd = nullptr;
    platform::GLContextHandle hRC = nullptr;
    const char* title = nullptr; // the caller's string; must outlive the object
    bool classRegistered = false;
};

// Handles one event taken by presentFrame: Escape key-down posts the quit
// message; a close request destroys the window, which posts it too.
void windowProc(const platform::WindowEvent& event);
