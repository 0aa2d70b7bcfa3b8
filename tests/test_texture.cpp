// Image textures: texel order and colours from decoded pictures, real JPEG
// files through the whole constructor, texture parameters, and bad files.
#include "assets/texture.h"
#include "platform/image_encoder.h"
#include "platform/offscreen_context.h"
#include "support/asset_files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace {

using GLWrapper::Texture;

// One context serves the whole suite, so GL state such as the bound texture carries over from test
// to test; the scratch directory is new for each test, because gtest builds a fresh fixture object
// every time. JPEG loses detail, so colours read back from files are compared through expectColour
// and its tolerance.
class TextureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = new platform::OffscreenContext(64, 64); }
    // The context has to be gone before TextureWithoutContext runs, which asserts that none is
    // current.
    static void TearDownTestSuite() { delete context; }
    void SetUp() override { ASSERT_TRUE(context->ok()); }
    // Reading the error also clears it, so a GL error is reported by the test that caused it and
    // not by the next one.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    // Writes a JPEG whose pixel (x, y), y = 0 at the top, is colour(x, y).
    template <typename Colour>
    std::string writeJpeg(const std::string& name, int width, int height, Colour colour) {
        std::vector<unsigned char> rgb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::array<unsigned char, 3> c = colour(x, y);
                rgb.insert(rgb.end(), c.begin(), c.end());
            }
        const std::string path = dir.path(name);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_TRUE(platform::encodeJpegFile(path.c_str(), rgb.data(), width, height, 100));
        return path;
    }

    static platform::OffscreenContext* context;
    ScratchDir dir;
};
platform::OffscreenContext* TextureTest::context = nullptr;

using Rgb = std::array<unsigned char, 3>;

// Asks about whichever texture is bound, so callers must bind the one they mean first;
// levelParameter and levelZero depend on the binding in the same way.
GLint texParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelParameter(GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

GLint boundTexture() {
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    return value;
}

// Level 0 of the bound texture as tightly packed RGB rows, first row first.
std::vector<unsigned char> levelZero() {
    std::vector<unsigned char> rgb(3 * levelParameter(GL_TEXTURE_WIDTH) *
                                   levelParameter(GL_TEXTURE_HEIGHT));
    // With GL's default alignment of 4, rows are padded: 33 pixels make 99 bytes but would take
    // 100, and the padded rows would run past the end of a buffer sized without padding. The
    // default is put back afterwards because the setting belongs to the shared context.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

// Allows 8 steps of difference per channel for JPEG loss and scaling. A wrong channel does not
// stop the loop, so one run reports all three.
void expectColour(const unsigned char* texel, Rgb want, const std::string& where) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(texel[c], want[c], 8) << where << " channel " << c;
}

TEST(PackTexels, ReordersToRgbTopRowFirstForEveryLayout) {
    // Two rows of three pixels, rows padded to 16 bytes in memory.
    auto picture = [](int bits, bool bottomUp, std::vector<unsigned char>& memory) {
        const int n = bits / 8;
        // The rows use 9 or 12 of their 16 bytes. The filler 0xee occurs in neither expected list,
        // so a padding byte that reached the result would show.
        memory.assign(32, 0xee);
        // The top row starts at 0x10 x 1 = 0x10 and the bottom row at 0x10 x 8 = 0x80. In the
        // bottom-up layout the top row is stored second, at byte 16.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 3 * n; ++i) // top row 0x10.., bottom row 0x80..
                memory[(bottomUp ? 1 - row : row) * 16 + i] =
                    static_cast<unsigned char>(0x10 * (row * 7 + 1) + i);
        platform::DecodedImage image;
        image.width = 3;
        image.height = 2;
        image.bitsPerPixel = bits;
        // A negative pitch goes with a topRow that points at the later row in memory: from byte
        // 16, adding -16 reaches the bottom row at byte 0. Both layouts therefore describe the
        // same picture.
        image.pitch = bottomUp ? -16 : 16;
        image.topRow = memory.data() + (bottomUp ? 16 : 0);
        return image;
    };
    // The first and third byte of a pixel change places: 0x10 0x11 0x12 comes out as 0x12 0x11
    // 0x10. With 32 bits the fourth byte, 0x13, keeps its place.
    const std::vector<unsigned char> rgb = {0x12, 0x11, 0x10, 0x15, 0x14, 0x13, 0x18, 0x17, 0x16,
                                            0x82, 0x81, 0x80, 0x85, 0x84, 0x83, 0x88, 0x87, 0x86};
    const std::vector<unsigned char> rgba = {0x12, 0x11, 0x10, 0x13, 0x16, 0x15, 0x14, 0x17,
                                             0x1a, 0x19, 0x18, 0x1b, 0x82, 0x81, 0x80, 0x83,
                                             0x86, 0x85, 0x84, 0x87, 0x8a, 0x89, 0x88, 0x8b};
    const struct {
        int bits;
        bool bottomUp;
        int components;
        const std::vector<unsigned char>* texels;
    } cases[] = {
        {24, false, 3, &rgb},
        {24, true, 3, &rgb},
        {32, false, 4, &rgba},
        {32, true, 4, &rgba},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.bottomUp ? " bottom-up" : " top-down"));
        // Owns the bytes that the image from picture() points into, so it has to outlive the
        // packTexels call.
        std::vector<unsigned char> memory;
        // Starts at a value no result has, so a call that leaves the count unset fails the check.
        int components = -1;
        EXPECT_EQ(GLWrapper::packTexels(picture(c.bits, c.bottomUp, memory), components),
                  *c.texels);
        EXPECT_EQ(components, c.components);
    }
}

TEST(PackTexels, RefusesDepthsItCannotConvertAndOverlappingRows) {
    std::vector<unsigned char> memory(64, 0);
    for (int bits : {0, 8, 16, 48}) {
        platform::DecodedImage image;
        image.width = image.height = 2;
        image.bitsPerPixel = bits;
        // Long enough for two pixels at the greatest depth here (2 x 6 = 12 bytes), so it is the
        // depth that gets the picture refused and not the row length.
        image.pitch = 16;
        image.topRow = memory.data();
        int components = -1;
        EXPECT_TRUE(GLWrapper::packTexels(image, components).empty()) << bits;
        EXPECT_EQ(components, 0) << bits;
    }
    platform::DecodedImage overlapping;
    overlapping.width = overlapping.height = 2;
    overlapping.bitsPerPixel = 24;
    // Two pixels of 3 bytes need 6, but the rows lie 5 apart and would share a byte. Starting at
    // byte 5 keeps both rows inside the buffer, the bottom one at byte 0.
    overlapping.pitch = -5;
    overlapping.topRow = memory.data() + 5;
    int components = -1;
    EXPECT_TRUE(GLWrapper::packTexels(overlapping, components).empty());
}

TEST_F(TextureTest, DecoderRowOrdersGiveIdenticalTexels) {
    // The factors keep the gradient within a byte: 20 x 12 = 240 and 12 x 19 = 228. Both
    // directions vary, so a flipped or shifted row changes the texels.
    const std::string path = writeJpeg("grad.jpg", 21, 13, [](int x, int y) {
        return Rgb{static_cast<unsigned char>(x * 12), static_cast<unsigned char>(y * 19), 90};
    });
    const auto topDown = platform::decodeImageFile(path.c_str(), platform::RowOrder::TopDown);
    const auto bottomUp = platform::decodeImageFile(path.c_str(), platform::RowOrder::BottomUp);
    // Makes sure that the two decodes really differ in row order; otherwise their equality below
    // would prove nothing.
    ASSERT_GT(topDown.pitch, 0);
    ASSERT_LT(bottomUp.pitch, 0);
    int n1 = 0, n2 = 0;
    const auto a = GLWrapper::packTexels(topDown, n1);
    EXPECT_EQ(a.size(), 21u * 13 * 3);
    // Exact equality is right here, without a tolerance, because both images come from the same
    // file.
    EXPECT_EQ(a, GLWrapper::packTexels(bottomUp, n2));
    // Index 3 x (21 x 12 + 20) = 816 is the start of the last of the 819 bytes.
    expectColour(&a[3 * (21 * 12 + 20)], {240, 228, 90}, "bottom-right pixel");
}

TEST_F(TextureTest, TopRowBecomesTheFirstTexelRowInTrueColours) {
    // Sides of 16 are powers of two, so level 0 keeps one texel per pixel and its rows can be
    // matched to the picture's. The checks read the outermost rows, far from the seam at y = 8
    // where JPEG may blur the colours.
    const std::string path = writeJpeg("redblue.jpg", 16, 16, [](int, int y) {
        return y < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    });
    Texture texture(path.c_str());
    EXPECT_EQ(texture.width, 16);
    EXPECT_EQ(texture.height, 16);
    // The constructor leaves its texture bound, which levelZero relies on below.
    EXPECT_EQ(boundTexture(), GLint(texture.glName));
    const auto texels = levelZero();
    ASSERT_EQ(texels.size(), 16u * 16 * 3);
    for (int x = 0; x < 16; ++x) {
        expectColour(&texels[3 * x], {255, 0, 0}, "first row x " + std::to_string(x));
        expectColour(&texels[3 * (15 * 16 + x)], {0, 0, 255}, "last row x " + std::to_string(x));
    }
}

TEST_F(TextureTest, KeepsThePictureSizeAndUploadsOddRowsUnskewed) {
    // Rows of 100 × 3 and 33 × 3 bytes: only the second is not a multiple of 4.
    // A skewed upload would shift later rows by bytes and turn red into blue.
    for (auto [w, h] : {std::pair{100, 60}, std::pair{33, 17}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::string path = writeJpeg("red.jpg", w, h, [](int, int) {
            return Rgb{255, 0, 0};
        });
        Texture texture(path.c_str());
        EXPECT_EQ(texture.width, w);
        EXPECT_EQ(texture.height, h);
        const GLint storedWidth = levelParameter(GL_TEXTURE_WIDTH);
        // A power of two shares no bit with the number below it: 64 & 63 is 0, while 100 & 99 is
        // 96. The texture's own width and height still give the picture's size, although the
        // stored image may be scaled.
        EXPECT_EQ(storedWidth & (storedWidth - 1), 0) << storedWidth; // GLU's power of two
        const auto texels = levelZero();
        for (std::size_t i = 0; i < texels.size(); i += 3)
            expectColour(&texels[i], {255, 0, 0}, "texel " + std::to_string(i / 3));
        // The constructor must leave this setting at GL's default, since it would otherwise affect
        // later uploads in the same context.
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
    }
}

TEST_F(TextureTest, FiltersAndWrapModesFollowTheOperations) {
    const std::string path = writeJpeg("grey.jpg", 8, 8, [](int, int) { return Rgb{9, 9, 9}; });
    Texture texture(path.c_str());
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);

    // A copy names the same GL texture and makes no new one, so a wrap mode set through the copy
    // holds for the original as well.
    Texture copy = texture;
    EXPECT_EQ(copy.glName, texture.glName);
    Texture& viaReference = copy;
    glBindTexture(GL_TEXTURE_2D, 0); // each operation binds its own texture
    viaReference.setClamp();
    EXPECT_EQ(boundTexture(), GLint(texture.glName));
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    glBindTexture(GL_TEXTURE_2D, 0);
    viaReference.setRepeat();
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);

    glBindTexture(GL_TEXTURE_2D, 0);
    texture.enable();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(boundTexture(), GLint(texture.glName));
    // Switches texturing off but leaves the texture bound, as the last check shows.
    texture.disable();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(boundTexture(), GLint(texture.glName));
}

TEST_F(TextureTest, MissingOrUndecodableFilesGiveAnEmptyBoundTextureSilently) {
    const std::string good = writeJpeg("good.jpg", 8, 8, [](int, int) { return Rgb{1, 2, 3}; });
    // The bytes of a valid file; their first 20 serve below as a JPEG that breaks off inside its
    // header.
    std::vector<unsigned char> jpeg;
    {
        std::FILE* f = std::fopen(good.c_str(), "rb");
        int c;
        while ((c = std::fgetc(f)) != EOF)
            jpeg.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    const struct {
        const char* what;
        const char* name;
        std::vector<unsigned char> bytes;
        // False leaves the file absent, which is a different case from writing one with no bytes.
        bool write;
    } cases[] = {
        {"missing", "missing.jpg", {}, false},
        {"empty", "empty.jpg", {}, true},
        {"not a JPEG", "text.jpg", {'h', 'e', 'l', 'l', 'o', '\n'}, true},
        {"header cut short", "cut.jpg", {jpeg.begin(), jpeg.begin() + 20}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.write)
            writeFile(dir.path(c.name), c.bytes);
        testing::internal::CaptureStderr();
        Texture texture(dir.path(c.name).c_str());
        // These failures print nothing, unlike a picture over the size limit, which is reported on
        // stderr.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        // Even without a picture a texture name is made, bound and given its filter; what is
        // missing is an image in level 0, whose width reads 0.
        EXPECT_NE(texture.glName, 0u);
        EXPECT_EQ(boundTexture(), GLint(texture.glName));
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    }
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // An int, so that the end-of-file value stays distinct from the byte 0xFF, which is common in
    // JPEG files. A file that does not open gives an empty vector.
    int c;
    while (f && (c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    if (f)
        std::fclose(f);
    return bytes;
}

// An APP1 segment holding EXIF IFD0 with one Orientation entry, in either of
// TIFF's byte orders, inserted right after the JPEG's SOI marker.
std::vector<unsigned char> withExifOrientation(std::vector<unsigned char> jpeg, int orientation,
                                               bool bigEndian) {
    // One byte is enough for the orientations 1 to 8. In the 16-bit value it comes second in the
    // big-endian list and first in the little-endian one.
    const auto v = static_cast<unsigned char>(orientation);
    const std::vector<unsigned char> tiff =
        bigEndian ? std::vector<unsigned char>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0,
                                               3,   0,   0, 0,  1, 0, v, 0, 0, 0, 0,    0,    0}
                  : std::vector<unsigned char>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3,
                                               0,   1,   0,  0, 0, v, 0, 0, 0, 0, 0,    0,    0};
    // The length counts its own two bytes, the six of the Exif prefix and the 26 that follow, 34
    // in all, but not the marker. Its high byte is fixed at 0, so the data must stay below 248
    // bytes.
    std::vector<unsigned char> segment = {
        0xFF, 0xE1, 0, static_cast<unsigned char>(2 + 6 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// The colour of the decoded pixel (x, y), y = 0 at the top.
Rgb pixelAt(const platform::DecodedImage& image, int x, int y) {
    // The pitch is signed, so this works for either row order. It assumes 24 bits per pixel,
    // stored blue first, and returns red first.
    const unsigned char* p = image.topRow + y * image.pitch + 3 * x;
    return {p[2], p[1], p[0]};
}

TEST_F(TextureTest, ExifOrientationTurnsThePictureAsViewersShowIt) {
    // Stored 32 x 16 in quadrants: red, green on top; blue, white below.
    const Rgb r{255, 0, 0}, g{0, 255, 0}, b{0, 0, 255}, w{255, 255, 255};
    const std::string stored = writeJpeg("quadrants.jpg", 32, 16, [&](int x, int y) {
        return y < 8 ? (x < 16 ? r : g) : (x < 16 ? b : w);
    });
    const std::vector<unsigned char> jpeg = readBytes(stored);
    // What a viewer shows for each orientation: size, then the quadrants
    // top-left, top-right, bottom-left, bottom-right.
    const struct {
        int orientation, width, height;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {1, 32, 16, r, g, b, w}, {2, 32, 16, g, r, w, b}, {3, 32, 16, w, b, g, r},
        {4, 32, 16, b, w, r, g}, {5, 16, 32, r, b, g, w}, {6, 16, 32, b, r, w, g},
        {7, 16, 32, w, g, b, r}, {8, 16, 32, g, w, r, b},
    };
    for (const auto& c : cases) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) +
                         (bigEndian ? " big-endian" : " little-endian"));
            const std::string path = dir.path("turned.jpg");
            writeFile(path, withExifOrientation(jpeg, c.orientation, bigEndian));
            const auto image = platform::decodeImageFile(path.c_str());
            // Stops before pixelAt could read outside a picture of another size.
            ASSERT_EQ(image.width, c.width);
            ASSERT_EQ(image.height, c.height);
            // Samples lie three pixels in from the edges: 3 and 28 for a length of 32, 3 and 12
            // for 16. That keeps them clear of the seams between the quadrants, where JPEG mixes
            // colours.
            const int right = c.width - 4, bottom = c.height - 4;
            expectColour(pixelAt(image, 3, 3).data(), c.topLeft, "top left");
            expectColour(pixelAt(image, right, 3).data(), c.topRight, "top right");
            expectColour(pixelAt(image, 3, bottom).data(), c.bottomLeft, "bottom left");
            expectColour(pixelAt(image, right, bottom).data(), c.bottomRight, "bottom right");
        }
    }
}

TEST_F(TextureTest, CmykPicturesShowTheirColours) {
    // Adobe's inverted inks (255 = none): red is full magenta and yellow,
    // half grey is half black, white is no ink at all.
    const std::array<unsigned char, 4> red{255, 0, 0, 255}, grey{255, 255, 255, 127},
        white{255, 255, 255, 255};
    std::vector<unsigned char> cmyk;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // Three stripes, each 8 pixels wide; the samples at x = 3, 11 and 20 fall well inside
            // them.
            const auto& ink = x < 8 ? red : x < 16 ? grey : white;
            cmyk.insert(cmyk.end(), ink.begin(), ink.end());
        }
    const std::string path = dir.path("cmyk.jpg");
    ASSERT_TRUE(platform::encodeCmykJpegFile(path.c_str(), cmyk.data(), 24, 16, 100));
    Texture texture(path.c_str());
    ASSERT_EQ(texture.width, 24);
    // Colours are checked on the decoded picture because 24 is not a power of two, so the
    // texture's stored image need not have one texel per pixel.
    const auto image = platform::decodeImageFile(path.c_str());
    ASSERT_EQ(image.bitsPerPixel, 24);
    expectColour(pixelAt(image, 3, 8).data(), {255, 0, 0}, "red");
    expectColour(pixelAt(image, 11, 8).data(), {127, 127, 127}, "grey");
    expectColour(pixelAt(image, 20, 8).data(), {255, 255, 255}, "white");
}

TEST_F(TextureTest, PictureOverTheLimitIsRefusedWithADebugLine) {
    std::vector<unsigned char> jpeg = readBytes(writeJpeg("small.jpg", 8, 8, [](int, int) {
        return Rgb{1, 2, 3};
    }));
    // The frame header (SOF0) announces 8193 x 8192 pixels: one row over 64 M.
    std::size_t sof = 2;
    // Walks from segment to segment, starting behind the two-byte SOI marker. A segment's length
    // is big-endian and counts its own two bytes but not the marker: 0x00 0x10 means 16, so the
    // next segment is 18 bytes on.
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0))
        sof += 2 + (jpeg[sof + 2] << 8 | jpeg[sof + 3]);
    // Without a frame header before the end of the data, the copy below would write in the wrong
    // place or past the vector's end.
    ASSERT_LT(sof + 9, jpeg.size());
    const unsigned char size[] = {0x20, 0x00, 0x20, 0x01}; // height, width
    // The size stands 5 bytes in, after the marker (2), the length (2) and the sample precision
    // (1). 0x2000 is 8192 and 0x2001 is 8193; their product, 67117056, is 8192 more than 64 x 1024
    // x 1024. The picture data stays that of 8 x 8 pixels, so the refusal has to come from the
    // announced size.
    std::copy(std::begin(size), std::end(size), jpeg.begin() + sof + 5);
    writeFile(dir.path("huge.jpg"), jpeg);
    testing::internal::CaptureStderr();
    Texture texture(dir.path("huge.jpg").c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texture.width, 0);
    // Searches within the output because the file's name may be printed with its directory in
    // front.
    EXPECT_NE(err.find("huge.jpg: picture not shown, 8193 x 8192 pixels is over the decoder's "
                       "limit of 64 M pixels"),
              std::string::npos)
        << err;
}

} // namespace

// When the show's window could not be made there is no context: loading a
// picture must then do nothing rather than crash inside GLU.
TEST(TextureWithoutContext, LoadsThePictureAndDrawsNothing) {
    // A plain TEST, since the fixture would make a context. It depends on running after
    // TextureTest has deleted its own, and stops here if one is still current.
    ASSERT_EQ(glGetString(GL_VERSION), nullptr) << "a context is still current";
    ScratchDir dir;
    const std::vector<unsigned char> grey(16 * 8 * 3, 128);
    const std::string path = dir.path("grey.jpg");
    ASSERT_TRUE(platform::encodeJpegFile(path.c_str(), grey.data(), 16, 8, 90));
    Texture texture(path.c_str());
    // The size comes from decoding the file, which needs no context; the name stays 0 because no
    // GL texture was made.
    EXPECT_EQ(texture.width, 16);
    EXPECT_EQ(texture.height, 8);
    EXPECT_EQ(texture.glName, 0u);
}
