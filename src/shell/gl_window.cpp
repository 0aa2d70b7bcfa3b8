// GLWindow's construction steps, presentation and event handling on the
// platform window layer.
#include "shell/gl_window.h"

#include "music/music.h"
#include "platform/services.h"

#include <GL/gl.h>

namespace {

// The framebuffer request shared by every GLWindow; its colour depth is filled
// by the first construction.
platform::PixelFormat pixelFormat{0, 16, 8, true};
bool pixelFormatFilled = false;

void reportFailure(platform::WindowHandle owner, const char* text, const char* caption) {
    platform::showMessageBox(owner, text, caption);
}

} // namespace

GLWindow::GLWindow(int width, int height, int bits, bool fullscreen, const char* title)
    : title(title) {
    if (!pixelFormatFilled) {
        pixelFormat.colorBits = bits;
        pixelFormatFilled = true;
    }
    if (!platform::registerWindowClass(title)) {
        reportFailure(nullptr, "Unable to register window class", "GLWindow::GLWindow");
        return;
    }
    classRegistered = true;

    if (fullscreen) {
        platform::DisplayMode mode;
        if (!platform::readDisplayMode(mode)) {
            reportFailure(nullptr, "Unable to get displaysettings", "Error");
            return;
        }
        mode.width = width;
        mode.height = height;
        mode.bits = bits;
        if (!platform::switchDisplayMode(mode)) {
            reportFailure(nullptr, "Unable to switch to fullscreen", "GLWindow::GLWindow");
            return;
        }
        platform::hideCursor();
    }

    // A window that cannot be made is not reported.
    hWnd = platform::createWindow(title, width, height, fullscreen);
    if (!hWnd)
        return;

    const int format = platform::choosePixelFormat(hWnd, pixelFormat);
    if (format == 0) {
        reportFailure(hWnd, "Unable to find a suitable pixelformat", "GLWindow::GLWindow");
        return;
    }
    if (!platform::setPixelFormat(hWnd, format)) {
        reportFailure(hWnd, "Unable to set pixel format", "GLWindow::GLWindow");
        return;
    }
    hRC = platform::createContext(hWnd);
    if (!hRC) {
        reportFailure(hWnd, "Unable to create HRC", "GLWindow::GLWindow");
        return;
    }
    if (!platform::makeCurrent(hWnd, hRC)) {
        reportFailure(hWnd, "Unable to select HRC", "GLWindow::GLWindow");
        return;
    }

    platform::showWindow(hWnd);

    // Kept for the whole run: every effect relies on them.
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
}

GLWindow::~GLWindow() {
    platform::makeCurrent(hWnd, nullptr);
    platform::deleteContext(hRC);
    platform::destroyWindow(hWnd);
    if (classRegistered)
        platform::unregisterWindowClass(title);
}

bool GLWindow::presentFrame() {
    platform::WindowEvent event;
    const bool taken = platform::takeEvent(event);
    if (taken && event.kind == platform::WindowEvent::Kind::quit)
        return false;
    glFlush();
    platform::swapBuffers(hWnd);
    if (taken)
        windowProc(event);
    return true;
}

void GLWindow::startMusic(const char* file, float seconds) {
    initMusic(hWnd);
    openMusicStream(file);
    playMusic(seconds);
}

unsigned GLWindow::fetchSpectrum(float* buffer) {
    return getMusicSpectrum(buffer);
}

void windowProc(const platform::WindowEvent& event) {
    switch (event.kind) {
    case platform::WindowEvent::Kind::keyDown:
        if (event.key == platform::keyEscape)
            platform::postQuit();
        break;
    case platform::WindowEvent::Kind::closeRequest:
        // Destroying the window ends the run: its destruction posts the quit.
        platform::destroyWindow(event.window);
        platform::postQuit();
        break;
    default:
        break;
    }
}
