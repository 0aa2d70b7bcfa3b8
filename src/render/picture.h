// The picture: the show's 1024 x 768 design drawn at the frame's own pixels.
// The picture is the largest 4:3 rectangle in the frame, centred, with black
// bars where the frame has another shape; every size the design gives in
// pixels is scaled by the picture's height over 768. Module state: the picture
// of the frame being drawn, 1024 x 768 at the origin until a frame is placed.
#pragma once

#include "platform/picture_rect.h"

// The size the show was designed for, in pixels: the display mode it asks for
// and the frame in which its pixels are its own.
constexpr int designWidth = 1024;
constexpr int designHeight = 768;

struct Picture {
    platform::PictureRect rect{0, 0, designWidth, designHeight}; // in the frame's pixels
    double scale = 1.0; // frame pixels per design pixel: rect.height / designHeight
};

// The picture of the frame drawn now.
const Picture& currentPicture();

// Places the picture in a frame of frameWidth x frameHeight pixels and points
// the viewport at it. A frame with no pixels keeps the picture as it was.
// Needs the current GL context.
void placePicture(int frameWidth, int frameHeight);

// A length of `designPixels` pixels of the design in the frame's pixels,
// rounded to the nearest whole pixel.
int scaledPixels(int designPixels);

// The nearest edge between design pixel rows (columns) to a y (x) in
// normalised device units, as the rasteriser at 768 rows (1024 columns) takes
// it: a shape bounded by such edges covers in every frame exactly the design
// pixels it covers at 1024 x 768, each as `scale` frame pixels. At scale 1 the
// coordinate is returned as it is.
float snapToDesignRows(float y);
float snapToDesignColumns(float x);
