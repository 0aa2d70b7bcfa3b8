// GLWindow on the platform window layer: the messages of a failed opening, the
// drawing state kept for the whole run, presentation and the music front.
#include "shell/gl_window.h"

#include "music/music.h"
#include "platform/services.h"
#include "render/picture.h"

#include <GL/gl.h>

namespace {

using platform::window::Step;

// The framebuffer request shared by every GLWindow; its colour depth is filled
// by the first construction.
platform::window::PixelFormat pixelFormat{0, 16, 8, true};
bool pixelFormatFilled = false;

// The message box of each failing step; a window that cannot be made is not
// reported. Boxes of the steps after the window's creation are owned by it.
struct FailureMessage {
    Step step;
    const char* text;
    const char* caption;
};
constexpr FailureMessage failureMessages[] = {
    {Step::windowSystem, "Unable to register window class", "GLWindow::GLWindow"},
    {Step::readDisplayMode, "Unable to get displaysettings", "Error"},
    {Step::switchDisplayMode, "Unable to switch to fullscreen", "GLWindow::GLWindow"},
    {Step::choosePixelFormat, "Unable to find a suitable pixelformat", "GLWindow::GLWindow"},
    {Step::setPixelFormat, "Unable to set pixel format", "GLWindow::GLWindow"},
    {Step::createContext, "Unable to create HRC", "GLWindow::GLWindow"},
    {Step::makeCurrent, "Unable to select HRC", "GLWindow::GLWindow"},
};

void reportFailure(const platform::window::OpenResult& opening) {
    for (const FailureMessage& message : failureMessages)
        if (message.step == opening.failedStep)
            platform::showMessageBox(opening.window, message.text, message.caption);
}

} // namespace

GLWindow::GLWindow(int width, int height, int bits, bool fullscreen, const char* title) {
    if (!pixelFormatFilled) {
        pixelFormat.colorBits = bits;
        pixelFormatFilled = true;
    }
    opening = platform::window::open({title, width, height, bits, fullscreen, pixelFormat});
    if (!opening.opened) {
        reportFailure(opening);
        return;
    }
    // Kept for the whole run: every effect relies on them.
    followFrameSize();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
}

GLWindow::~GLWindow() {
    platform::window::close();
}

bool GLWindow::presentFrame() {
    if (!platform::window::present())
        return false;
    followFrameSize();
    return true;
}

void GLWindow::followFrameSize() {
    const platform::window::FrameSize next = platform::window::frameSize();
    if (next.width == frame.width && next.height == frame.height)
        return;
    frame = next;
    placePicture(frame.width, frame.height);
}

void GLWindow::startMusic(const char* file, float seconds) {
    initMusic(opening.window);
    openMusicStream(file);
    playMusic(seconds);
}

unsigned GLWindow::fetchSpectrum(float* buffer) {
    return getMusicSpectrum(buffer);
}
