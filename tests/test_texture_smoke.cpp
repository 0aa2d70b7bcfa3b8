// A missing picture still gives a usable texture handle.
#include "assets/texture.h"
#include "platform/offscreen_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

// Constructs a texture from a nonexistent path, then checks its fields against GL's own binding
// state.
TEST(TextureSmoke, MissingFileGivesEmptyBoundTexture) {
    platform::OffscreenContext context(64, 64);
    ASSERT_TRUE(context.ok());
    GLWrapper::Texture texture("no-such-file.jpg");
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    EXPECT_TRUE(texture.fromFile);
    // GL reserves name 0 for the default texture, so nonzero means one was generated.
    EXPECT_NE(texture.glName, 0u);
    GLint bound = 0;
    // Holds only while nothing since the constructor has rebound the 2D target.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), texture.glName);
}
