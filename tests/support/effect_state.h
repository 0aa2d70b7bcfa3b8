// A 1024 x 768 GL context with the drawing state the show runs its effects in,
// plus a pattern texture and frame reads for effect tests.
#pragma once

#include "assets/texture.h"
#include "platform/offscreen_context.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

constexpr int kShowWidth = 1024;
constexpr int kShowHeight = 768;

// The state between effects during the show: viewport 1024 x 768, depth test
// (GL_LESS), GL_NORMALIZE, back-face culling of clockwise faces, GL_MODULATE,
// blending SRC_ALPHA / ONE_MINUS_SRC_ALPHA, identity matrices, texturing off,
// opaque white; then the frame's clear to black with depth 1.
void applyShowState();

// A texture whose texels encode their position: red = column * 255 / (size - 1),
// green = row * 255 / (size - 1) (row 0 at texture t = 0), blue 255 on a 16 x 16
// checker. Uploaded with mipmaps into a Texture made from no file.
GLWrapper::Texture makePatternTexture(int size = 256);

// RGB bytes of the back buffer, bottom row first (glReadPixels order).
std::vector<unsigned char> readFrame();

// One context for a whole test program; each test starts from applyShowState().
class EffectTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static std::unique_ptr<platform::OffscreenContext> context;
};
