// Spectrum bars on a real context: the low-bar weighting, peaks rising and
// decaying, bar edges and texture rows, and arguments outside the spectrum.
#include "effects/spectrum_bars.h"
#include "music/music.h"
#include "support/gl_feedback.h"
#include "support/show_gl_test.h"

#include <GL/gl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class SpectrumBars : public ShowGlTest {
  protected:
    void SetUp() override {
        ShowGlTest::SetUp();
        std::fill(std::begin(SpectrumBuffer), std::end(SpectrumBuffer), 0.0f);
        std::fill(std::begin(PeakBuffer), std::end(PeakBuffer), 0.0f);
    }

    // The show's call: the whole screen, 66 bars, every second bin.
    std::vector<FeedbackPrimitive> drawShowBars() {
        return captureFeedback([&] { drawSpectrumBars(-1, 1, 1, -1, 64, texture, 256); });
    }

    GLWrapper::Texture texture = makePatternTexture(64);
};

struct Bar {
    double left, right, top; // normalised device coordinates
    float topRow;            // texture t along the top edge
};

// Bars that have height, from their feedback triangles (v0, v1, v3) and (v1, v2, v3).
std::vector<Bar> visibleBars(const std::vector<FeedbackPrimitive>& prims) {
    std::vector<Bar> bars;
    for (size_t q = 0; q + 1 < prims.size(); q += 2) {
        const auto& a = prims[q].vertices;
        EXPECT_FLOAT_EQ(a[1].y, 0); // base line at the bottom edge
        EXPECT_FLOAT_EQ(a[1].t, 1);
        EXPECT_FLOAT_EQ(a[0].z, 0.55f); // depth 0.1
        bars.push_back({a[0].x / designWidth * 2.0 - 1, a[2].x / designWidth * 2.0 - 1,
                        a[0].y / designHeight * 2.0 - 1, a[0].t});
    }
    return bars;
}

} // namespace

TEST_F(SpectrumBars, LowBarsAllShowWeightedBinZero) {
    SpectrumBuffer[0] = 2.0f;
    const auto bars = visibleBars(drawShowBars());
    ASSERT_EQ(bars.size(), 4u); // every other peak is 0: no height
    const struct {
        double top;
        float row;
    } expected[] = {{1, 0}, {0.26, 0.37f}, {0.62, 0.19f}, {0.98, 0.01f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(bars[i].top, expected[i].top, 1e-5) << "bar " << i;
        EXPECT_NEAR(bars[i].topRow, expected[i].row, 1e-5) << "bar " << i;
    }
    EXPECT_FLOAT_EQ(SpectrumBuffer[0], 0.2f);
    EXPECT_FLOAT_EQ(SpectrumBuffer[2], 0.07f);
    EXPECT_FLOAT_EQ(SpectrumBuffer[4], 0.09f);
    EXPECT_FLOAT_EQ(SpectrumBuffer[6], 0.11f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(SpectrumBars, PeakJumpsUpThenDecaysThreePercentPerCall) {
    SpectrumBuffer[8] = 0.05f;
    auto bars = visibleBars(drawShowBars());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].top, -0.1, 1e-5);
    EXPECT_NEAR(bars[0].topRow, 0.55f, 1e-6);

    SpectrumBuffer[8] = 0.01f;
    bars = visibleBars(drawShowBars());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(PeakBuffer[8], 0.0485f);
    EXPECT_NEAR(bars[0].top, -0.127, 1e-5);
    EXPECT_NEAR(bars[0].topRow, 0.5635f, 1e-6);

    // A value equal to the peak lets it decay too.
    SpectrumBuffer[8] = PeakBuffer[8];
    drawShowBars();
    EXPECT_FLOAT_EQ(PeakBuffer[8], static_cast<float>(0.0485f * 0.97));
}

TEST_F(SpectrumBars, SixtySixBarsWithAGapToTheRightOfEach) {
    std::fill(SpectrumBuffer, SpectrumBuffer + 256, 0.01f);
    const auto bars = visibleBars(drawShowBars());
    ASSERT_EQ(bars.size(), 66u);
    EXPECT_NEAR(bars[0].left, -1, 1e-6);
    EXPECT_NEAR(bars[0].right, -0.9727273, 1e-6);
    EXPECT_NEAR(bars[4].left, -0.8787879, 1e-6);
    EXPECT_NEAR(bars[4].right, -0.8515152, 1e-6);
    EXPECT_NEAR(bars[65].right, 1 - 0.2 / 66, 1e-6);
    EXPECT_NEAR(bars[30].top, -0.82, 1e-5);
    // Bins 0, 2, 4 ... 130 have peaks; the others were not touched.
    EXPECT_GT(PeakBuffer[130], 0);
    EXPECT_EQ(PeakBuffer[1], 0);
    EXPECT_EQ(PeakBuffer[132], 0);
}

TEST_F(SpectrumBars, WeightingRepeatsOnItsOwnResultWithoutARefill) {
    SpectrumBuffer[0] = 2.0f;
    drawShowBars();
    drawShowBars();
    EXPECT_FLOAT_EQ(SpectrumBuffer[0], static_cast<float>(0.2f * 0.1));
    EXPECT_FLOAT_EQ(SpectrumBuffer[2], static_cast<float>(static_cast<float>(0.2f * 0.1) * 0.35));
    // Bin 0 fell below its peak, which decays instead.
    EXPECT_FLOAT_EQ(PeakBuffer[0], static_cast<float>(0.2f * 0.97));
}

TEST_F(SpectrumBars, ArgumentsReachingPastTheSpectrumDrawAndChangeNothing) {
    SpectrumBuffer[0] = 2.0f;
    struct Case {
        int bands, bins;
    } cases[] = {{-1, 256}, {-5, 256}, {64, 32}, {64, 1024}};
    for (const Case& c : cases) {
        const auto prims =
            captureFeedback([&] { drawSpectrumBars(-1, 1, 1, -1, c.bands, texture, c.bins); });
        EXPECT_TRUE(prims.empty()) << c.bands << " bands, " << c.bins << " bins";
        EXPECT_EQ(SpectrumBuffer[0], 2.0f);
        EXPECT_EQ(PeakBuffer[0], 0);
    }
}
