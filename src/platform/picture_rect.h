// Where a picture goes on a framebuffer of another size: scaled to fit with its
// aspect kept and centred, in whole pixels. Shared by the show, which places
// its 4:3 picture in the frame it draws, and the live backend's stage, which
// places a staged picture on the window.
#pragma once

namespace platform {

// A rectangle of whole pixels, origin at the framebuffer's lower left.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest pictureWidth x pictureHeight-shaped rectangle in a drawable of
// drawableWidth x drawableHeight, centred: sizes rounded to the nearest pixel,
// offsets down. Empty when either size is not positive.
constexpr PictureRect fitPicture(int pictureWidth, int pictureHeight, int drawableWidth,
                                 int drawableHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
        return PictureRect{};
    const long long pw = pictureWidth, ph = pictureHeight, dw = drawableWidth, dh = drawableHeight;
    PictureRect rect;
    if (dw * ph >= dh * pw) {
        // Wider than the picture: full height, bars left and right.
        rect.height = drawableHeight;
        rect.width = static_cast<int>((pw * dh + ph / 2) / ph);
    } else {
        // Taller: full width, bars above and below.
        rect.width = drawableWidth;
        rect.height = static_cast<int>((ph * dw + pw / 2) / pw);
    }
    rect.x = (drawableWidth - rect.width) / 2;
    rect.y = (drawableHeight - rect.height) / 2;
    return rect;
}

} // namespace platform
