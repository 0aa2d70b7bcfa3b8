// Progress bar and loading-screen frame.
#include "loading/progress_bar.h"

#include "assets/glf_font.h"
#include "effects/textured_quad.h"
#include "render/identity_matrices.h"
#include "render/picture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

ProgressBar* createProgressBar(float left, float top, float right, float bottom, float border,
                               int expectedEntries, const char* title, const char* caption) {
    auto* bar = new ProgressBar;
    bar->expectedEntries = expectedEntries;
    bar->left = left;
    bar->right = right;
    bar->top = top;
    bar->bottom = bottom;
    bar->border = border;
    bar->fullWidth = std::fabs(left) + std::fabs(right);
    bar->title = title ? title : "";
    setProgressCaption(bar, caption);
    return bar;
}

void setProgressCaption(ProgressBar* bar, const char* caption) {
    if (caption)
        bar->caption = caption;
    else
        bar->caption.reset();
}

void drawProgressBar(ProgressBar* bar) {
    loadIdentityMatrices();

    const float fill = bar->fullWidth / bar->expectedEntries * bar->count;
    const float l = bar->left, r = bar->right, t = bar->top, b = bar->bottom, w = bar->border;
    // Upper and left lines lie inside the bar's rectangle, lower and right
    // lines just outside it; every quad winds counter-clockwise.
    const float quads[5][4][2] = {
        {{l, t}, {l, t - w}, {r, t - w}, {r, t}},       // upper line
        {{l, b}, {l, b - w}, {r, b - w}, {r, b}},       // lower line
        {{l, t}, {l, b}, {l + w, b}, {l + w, t}},       // left line
        {{r, t}, {r, b}, {r + w, b}, {r + w, t}},       // right line
        {{l, t}, {l, b}, {l + fill, b}, {l + fill, t}}, // fill
    };
    // Lines of about one and a half design pixels: on the design's pixel grid
    // they keep their look at any scale.
    glBegin(GL_QUADS);
    for (const auto& quad : quads)
        for (const auto& v : quad)
            glVertex3f(snapToDesignColumns(v[0]), snapToDesignRows(v[1]), 0.0f);
    glEnd();
    ++bar->count;
}

int drawLoadingScreen(ProgressBar* bar, const GLWrapper::Texture* image, PresentFunction present,
                      bool& quitTaken) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    drawProgressBar(bar);

    int result = 0;
    if (bar->count > bar->expectedEntries) {
        char warning[64];
        // "vært" in Windows-1252: the font's code for byte 0xE6 is the letter æ.
        std::snprintf(warning, sizeof warning, "Entries skulle v\xE6rt minst %d", bar->count);
        printText(-2.0, -2.5, 1.5, warning);
        result = -1;
    } else {
        printText(-2.0, -2.5, 1.5, bar->title.c_str());
    }
    if (bar->caption)
        printText(-2.0, -4.5, 1.5, bar->caption->c_str());

    // Drawn last at the same depth: GL_LESS keeps the bar and the glyphs in front.
    drawTextureRect(-1, 1, 1, -1, *image);
    if (!present())
        quitTaken = true;
    return result;
}
