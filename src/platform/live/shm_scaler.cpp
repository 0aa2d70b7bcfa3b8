// The stage's picture scaled by pixman and put on the X window through shared
// memory; see shm_scaler.h.
#include "platform/live/shm_scaler.h"

#include "platform/picture_rect.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <pixman.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::live {

struct ShmScaler::Output {
    // One half of the picture's rows, scaled by one thread: pixman images of its
    // own (pixman's images are not shared between threads) over the stage's
    // pixels and over its rows of the shared image.
    struct Band {
        pixman_image_t* stage = nullptr;
        pixman_image_t* rows = nullptr; // null while there is no shared image
        int firstRow = 0;
        int rowCount = 0;
        int width = 0;
    };

    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    unsigned long black = 0; // the bars' pixel value, opaque on a 32-bit visual

    int stageWidth = 0;
    int stageHeight = 0;
    std::vector<std::uint32_t> stagePixels; // the read-back, bottom-up rows

    // The shared image, of the size of the picture last put.
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool putPending = false; // the server may still be reading the segment

    // The top half is scaled on the show's thread, the bottom half on the
    // helper at the same time: on two cores the scaling takes half as long.
    // The helper touches nothing but its band, between a job handed to it
    // and its end, both under `lock`.
    Band bands[2];
    std::thread helper;
    std::mutex lock;
    std::condition_variable changed;
    unsigned jobsGiven = 0; // the show's thread counts them
    unsigned jobsDone = 0;  // the helper does
    bool helperEnds = false;
};

namespace {

// Set while an attach is tried: a server that cannot reach the segment
// (another machine's) refuses it with an X error.
bool attachRefused = false;
int noteAttachRefused(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

void releaseSharedImage(ShmScaler::Output& out) {
    if (!out.image)
        return;
    XSync(out.display, False);
    out.putPending = false;
    for (ShmScaler::Output::Band& band : out.bands) {
        if (band.rows)
            pixman_image_unref(band.rows);
        band.rows = nullptr;
    }
    XShmDetach(out.display, &out.segment);
    XDestroyImage(out.image);
    shmdt(out.segment.shmaddr);
    out.image = nullptr;
    out.segment = XShmSegmentInfo{};
}

// Makes the shared image of width x height; false, with none kept, where the
// memory or the server's attach is refused.
bool makeSharedImage(ShmScaler::Output& out, int width, int height) {
    releaseSharedImage(out);
    XImage* image =
        XShmCreateImage(out.display, out.visual, static_cast<unsigned>(out.depth), ZPixmap, nullptr,
                        &out.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image)
        return false;
    if (image->bits_per_pixel != 32) {
        XDestroyImage(image);
        return false;
    }
    const std::size_t bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    out.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (out.segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    out.segment.shmaddr = image->data = static_cast<char*>(shmat(out.segment.shmid, nullptr, 0));
    // Marked for removal at once: it goes when both sides have let it go,
    // however the show ends.
    shmctl(out.segment.shmid, IPC_RMID, nullptr);
    if (out.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    out.segment.readOnly = True;
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteAttachRefused);
    XShmAttach(out.display, &out.segment);
    XSync(out.display, False);
    XSetErrorHandler(previous);
    if (attachRefused) {
        shmdt(out.segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    out.image = image;
    const int half = height / 2;
    out.bands[0].firstRow = 0;
    out.bands[0].rowCount = half;
    out.bands[1].firstRow = half;
    out.bands[1].rowCount = height - half;
    for (ShmScaler::Output::Band& band : out.bands) {
        band.width = width;
        // Alpha written opaque, for a 32-bit visual; a 24-bit one ignores it.
        char* first =
            image->data + static_cast<std::ptrdiff_t>(band.firstRow) * image->bytes_per_line;
        band.rows = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, band.rowCount,
                                             reinterpret_cast<std::uint32_t*>(first),
                                             image->bytes_per_line);
    }
    return true;
}

// Maps the picture's pixels onto the stage's, the rows turned over (GL's
// rows run bottom-up, X's top-down).
void scaleStageTo(ShmScaler::Output& out, int width, int height) {
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] =
        pixman_double_to_fixed(static_cast<double>(out.stageWidth) / static_cast<double>(width));
    transform.matrix[1][1] =
        pixman_double_to_fixed(-static_cast<double>(out.stageHeight) / static_cast<double>(height));
    transform.matrix[1][2] = pixman_int_to_fixed(out.stageHeight);
    const bool blend = width % out.stageWidth != 0 || height % out.stageHeight != 0;
    for (ShmScaler::Output::Band& band : out.bands) {
        pixman_image_set_transform(band.stage, &transform);
        pixman_image_set_filter(band.stage, blend ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                                nullptr, 0);
    }
}

void scaleBand(const ShmScaler::Output::Band& band) {
    // The band's row 0 is the picture's row firstRow.
    pixman_image_composite32(PIXMAN_OP_SRC, band.stage, nullptr, band.rows, 0, band.firstRow, 0, 0,
                             0, 0, band.width, band.rowCount);
}

// The helper thread: scales the bottom band of each job the show's thread
// hands it, until told to end.
void runHelper(ShmScaler::Output* out) {
    std::unique_lock<std::mutex> held(out->lock);
    for (;;) {
        out->changed.wait(held,
                          [out] { return out->helperEnds || out->jobsGiven != out->jobsDone; });
        if (out->helperEnds)
            return;
        held.unlock();
        scaleBand(out->bands[1]);
        held.lock();
        ++out->jobsDone;
        out->changed.notify_all();
    }
}

} // namespace

bool ShmScaler::blends(int stageWidth, int stageHeight, int windowWidth, int windowHeight) {
    const PictureRect to = fitPicture(stageWidth, stageHeight, windowWidth, windowHeight);
    return to.width % stageWidth != 0 || to.height % stageHeight != 0;
}

bool ShmScaler::start(unsigned long windowId, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes{};
    const bool usable =
        XShmQueryExtension(display) && XGetWindowAttributes(display, windowId, &attributes) != 0 &&
        (attributes.depth == 24 || attributes.depth == 32) &&
        attributes.visual->red_mask == 0xff0000 && attributes.visual->green_mask == 0xff00 &&
        attributes.visual->blue_mask == 0xff;
    if (!usable) {
        XCloseDisplay(display);
        return false;
    }
    output = new Output;
    Output& out = *output;
    out.display = display;
    out.window = windowId;
    out.visual = attributes.visual;
    out.depth = attributes.depth;
    out.black = attributes.depth == 32 ? 0xff000000ul : 0;
    out.gc = XCreateGC(display, windowId, 0, nullptr);
    XSetForeground(display, out.gc, out.black);
    out.stageWidth = width;
    out.stageHeight = height;
    out.stagePixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (ShmScaler::Output::Band& band : out.bands) {
        band.stage = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                              out.stagePixels.data(), width * 4);
        pixman_image_set_repeat(band.stage, PIXMAN_REPEAT_PAD);
    }
    // One attach tried now, so that a server that refuses shared memory leaves
    // the show on the GL copy from its first frame.
    if (!makeSharedImage(out, width, height)) {
        stop();
        return false;
    }
    out.helper = std::thread(runHelper, output);
    return true;
}

void ShmScaler::stop() {
    if (!output)
        return;
    if (output->helper.joinable()) {
        {
            std::lock_guard<std::mutex> held(output->lock);
            output->helperEnds = true;
        }
        output->changed.notify_all();
        output->helper.join();
    }
    releaseSharedImage(*output);
    for (Output::Band& band : output->bands)
        pixman_image_unref(band.stage);
    XFreeGC(output->display, output->gc);
    XCloseDisplay(output->display);
    delete output;
    output = nullptr;
}

void ShmScaler::present(int windowWidth, int windowHeight) {
    Output& out = *output;
    const PictureRect to = fitPicture(out.stageWidth, out.stageHeight, windowWidth, windowHeight);
    if (to.width <= 0 || to.height <= 0)
        return;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, out.stageWidth, out.stageHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                 out.stagePixels.data());
    glPopClientAttrib();

    if (!out.image || out.image->width != to.width || out.image->height != to.height) {
        if (!makeSharedImage(out, to.width, to.height))
            return;
        scaleStageTo(out, to.width, to.height);
    } else if (out.putPending) {
        // The server has read the segment once this round trip is back.
        XSync(out.display, False);
    }
    {
        std::lock_guard<std::mutex> held(out.lock);
        ++out.jobsGiven;
    }
    out.changed.notify_all();
    scaleBand(out.bands[0]);
    {
        std::unique_lock<std::mutex> held(out.lock);
        out.changed.wait(held, [&out] { return out.jobsDone == out.jobsGiven; });
    }

    // X's y runs down: the picture's top is at windowHeight - (to.y + height).
    const int top = windowHeight - to.y - to.height;
    const XRectangle bars[] = {
        {0, 0, static_cast<unsigned short>(to.x), static_cast<unsigned short>(windowHeight)},
        {static_cast<short>(to.x + to.width), 0,
         static_cast<unsigned short>(windowWidth - to.x - to.width),
         static_cast<unsigned short>(windowHeight)},
        {static_cast<short>(to.x), 0, static_cast<unsigned short>(to.width),
         static_cast<unsigned short>(top)},
        {static_cast<short>(to.x), static_cast<short>(top + to.height),
         static_cast<unsigned short>(to.width),
         static_cast<unsigned short>(windowHeight - top - to.height)}};
    for (const XRectangle& bar : bars)
        if (bar.width > 0 && bar.height > 0)
            XFillRectangle(out.display, out.window, out.gc, bar.x, bar.y, bar.width, bar.height);
    XShmPutImage(out.display, out.window, out.gc, out.image, 0, 0, to.x, top,
                 static_cast<unsigned>(to.width), static_cast<unsigned>(to.height), False);
    XFlush(out.display);
    out.putPending = true;
}

} // namespace platform::live
