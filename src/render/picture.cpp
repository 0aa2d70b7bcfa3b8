// The picture's place in the frame and the design-pixel helpers; see picture.h.
#include "render/picture.h"

#include <GL/gl.h>
#include <cmath>

namespace {

Picture picture;

// The edge a rasteriser takes for a coordinate of `pixels` design pixels: the
// pixels whose centres lie at or above a lower edge are covered.
float snapToDesignGrid(float ndc, int designPixels) {
    if (picture.scale == 1.0)
        return ndc;
    const double half = designPixels / 2.0;
    const double edge = std::ceil((ndc + 1.0) * half - 0.5);
    return static_cast<float>(edge / half - 1.0);
}

} // namespace

const Picture& currentPicture() {
    return picture;
}

void placePicture(int frameWidth, int frameHeight) {
    const platform::PictureRect rect =
        platform::fitPicture(designWidth, designHeight, frameWidth, frameHeight);
    if (rect.height > 0) {
        picture.rect = rect;
        picture.scale = static_cast<double>(rect.height) / designHeight;
    }
    glViewport(picture.rect.x, picture.rect.y, picture.rect.width, picture.rect.height);
}

int scaledPixels(int designPixels) {
    return static_cast<int>(std::lround(designPixels * picture.scale));
}

float snapToDesignRows(float y) {
    return snapToDesignGrid(y, designHeight);
}

float snapToDesignColumns(float x) {
    return snapToDesignGrid(x, designWidth);
}
