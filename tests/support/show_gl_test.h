// GoogleTest fixture for GL tests in the show's drawing state. Header only, so
// the support sources, which the benchmarks link too, need no GoogleTest.
#pragma once

#include "support/show_gl_state.h"

#include <gtest/gtest.h>

// Every test starts on the shared context from applyShowGlState(true). The
// context exists before any member of a derived fixture is constructed, so
// fixtures may hold textures and render targets.
class ShowGlTest : public ::testing::Test {
  protected:
    ShowGlTest() { sharedShowContext(); }
    void SetUp() override {
        ASSERT_TRUE(sharedShowContext().ok());
        applyShowGlState(true);
    }
};
