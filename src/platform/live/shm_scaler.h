// The stage's picture scaled on the CPU and put on an X window: read back from
// GL, scaled by pixman into shared memory (the picture's two halves on two
// threads), shown with XShmPutImage between black bars. On a software
// rasteriser (llvmpipe on 2 cores) this costs about a third of the GL scaled
// copy at 1920 x 1080, and the window's own buffer swap is not needed at all.
// Live backend, X11 only.
#pragma once

namespace platform::live {

class ShmScaler {
  public:
    // Starts putting pictures of stageWidth x stageHeight on the X window
    // `window` (its id) through a connection of its own. False, with nothing
    // kept, where it cannot: no X display, no MIT-SHM (a remote server), a
    // window visual other than 24 or 32 bits of 8-bit red, green and blue.
    bool start(unsigned long window, int stageWidth, int stageHeight);
    // Waits for the last picture, ends the helper thread and gives back the
    // connection and memory.
    void stop();
    bool started() const { return output != nullptr; }

    // Reads the picture from the framebuffer bound for reading (GL's rows,
    // bottom-up) and puts it on the window of windowWidth x windowHeight
    // pixels: fitPicture's place, the rest black. Whole-number scales copy each
    // stage pixel into a block of window pixels (nearest), others are bilinear.
    // The put is asynchronous; the next call waits for it before it writes
    // the shared memory again. Needs the GL context current.
    void present(int windowWidth, int windowHeight);

    // Whether the picture is scaled bilinear (else nearest) at that size.
    static bool blends(int stageWidth, int stageHeight, int windowWidth, int windowHeight);

    // The X connection, the window's drawing state, the read-back and the
    // shared image (shm_scaler.cpp).
    struct Output;

  private:
    Output* output = nullptr; // null: not started
};

} // namespace platform::live
