// Stills of the effects as the show draws them, for looking at by eye: runs
// only when MORAVELLE7_STILLS_DIR names a directory, and then writes one PPM
// per still there. Data files come from MORAVELLE7_DATA_DIR (default ".").
#include "effects/demo_rand.h"
#include "effects/model_scene.h"
#include "effects/scan_strips.h"
#include "effects/star_field.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class EffectStills : public ShowGlTest {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("MORAVELLE7_STILLS_DIR");
        if (!dir)
            GTEST_SKIP() << "set MORAVELLE7_STILLS_DIR to write stills";
        stillsDir = dir;
        const char* data = std::getenv("MORAVELLE7_DATA_DIR");
        dataDir = data ? data : ".";
        ShowGlTest::SetUp();
    }
    std::string data(const char* name) const { return dataDir + "/" + name; }
    // Saves the whole window and checks that something was drawn.
    void save(const char* name) {
        const std::vector<unsigned char> rgb = readPixelsRgb(0, 0, kWindowWidth, kWindowHeight);
        long lit = 0;
        for (unsigned char v : rgb)
            lit += v > 16;
        EXPECT_GT(lit, 1000) << name;
        EXPECT_TRUE(writePpm(stillsDir + "/" + name + ".ppm", kWindowWidth, kWindowHeight, rgb));
    }
    void newFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    std::string stillsDir, dataDir;
};

} // namespace

TEST_F(EffectStills, StarScenes) {
    GLWrapper::Texture starTexture(data("star.jpg").c_str());
    auto fieldA = std::make_unique<StarField>();
    auto fieldB = std::make_unique<StarField>();
    setDemoRandState(1);
    starFieldLastUpdate = 0;
    initStarField(*fieldA);
    initStarField(*fieldB);

    // The show's schedule at 60 frames per second from demo time 3501.
    unsigned t = 3501;
    for (; t <= 10000; t += 16) {
        newFrame();
        if (t > 8000)
            drawScanStrips();
        drawStarField(t - 3500, *fieldA, &starTexture);
        if (t == 4781)
            save("stars_a_t4781");
    }
    save("strips_stars_a_t9997");
    for (; t <= 15300; t += 16)
        drawStarField(t - 3500, *fieldA, &starTexture);
    for (t = 46001; t <= 50000; t += 16) {
        newFrame();
        drawStarField(t - 46000, *fieldB, &starTexture);
    }
    save("stars_b_t49985");
}

TEST_F(EffectStills, ModelScene) {
    Model model(data("slimy.ebr").c_str());
    GLWrapper::Texture envmapTexture(data("envmap.jpg").c_str());
    RenderTarget sceneTarget(800, 600);
    RenderTarget glowTarget(128, 128);
    // The scene's first frame (demo time 55001) and one two seconds in.
    newFrame();
    drawModelScene(20001, model, envmapTexture, sceneTarget, glowTarget, 1.2f);
    save("model_t55001");
    for (unsigned t = 55017; t <= 57000; t += 16) {
        newFrame();
        drawModelScene(static_cast<int>(t - 35000), model, envmapTexture, sceneTarget, glowTarget,
                       1.2f);
    }
    save("model_t56985");
    newFrame();
    drawModelScene(21985, model, envmapTexture, sceneTarget, glowTarget, 0.0f);
    save("model_t56985_no_glow");
}
