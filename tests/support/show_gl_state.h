// The OpenGL state the show runs its effects in, on a 1024 x 768 offscreen
// context shared by a whole program, plus a pattern texture and pixel read-back.
#pragma once

#include "assets/texture.h"
#include "platform/offscreen_context.h"
#include "render/picture.h"

#include <string>
#include <vector>

// The 1024 x 768 offscreen context, made current on first use and kept for the
// rest of the program.
platform::OffscreenContext& sharedShowContext();

// Resets the state that effects rely on and leave behind: viewport 1024 x 768,
// depth test (GL_LESS), GL_NORMALIZE, back-face culling, texture environment
// GL_MODULATE, both matrices identity with the modelview matrix selected,
// texturing and sphere mapping off, colour opaque white, clear colour black and
// cleared buffers. With `blending` on, (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
// as between the loading screen and the model scene; otherwise off.
void applyShowGlState(bool blending);

// A texture whose texels encode their position: red = column * 255 / (size - 1),
// green = row * 255 / (size - 1) (row 0 at texture t = 0), blue 255 on a 16 x 16
// checker. Uploaded with mipmaps into a Texture made from no file.
GLWrapper::Texture makePatternTexture(int size = 256);

// RGBA texels of a width x height pattern (width and height up to 128), every
// texel distinct along each axis, fully opaque: red = 2 * column, green =
// 2 * row, blue = 200 - column.
std::vector<unsigned char> distinctTexels(int width, int height);

// RGB bytes of a back-buffer rectangle, bottom row first.
std::vector<unsigned char> readPixelsRgb(int x, int y, int width, int height);

// Writes RGB bytes (bottom row first, as read) as a binary PPM, top row first.
bool writePpm(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgb);
