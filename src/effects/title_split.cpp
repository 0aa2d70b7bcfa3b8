// Title split; see title_split.h.
#include "effects/title_split.h"

#include "effects/textured_quad.h"

void drawTitleSplit(unsigned time, const GLWrapper::Texture& title) {
    // Progress held in single precision: at 3300 ms it lands a hair above 1.1,
    // which turns the upper part inside out and lets culling drop it.
    const float progress = static_cast<float>(time) / 3000.0f;
    const double smearRow = 0.25 * progress; // texture row at the upper part's top edge
    const double eaten = 0.5 * progress;     // screen height eaten from the top
    const double slide = 4.25 * progress;    // leftward travel of the lower part
    constexpr double depth = -0.1;
    constexpr double splitY = 0.45; // screen height of texture row 0.275
    constexpr double splitRow = 0.275;

    drawTexturedQuad(-1, 1, depth, 1, 1 - eaten, title, 0, smearRow, 1, smearRow - 0.001);
    drawTexturedQuad(-1, 1 - eaten, depth, 1, splitY, title, 0, smearRow, 1, splitRow);
    drawTexturedQuad(-1 - slide, splitY, depth, 1 - slide, -1, title, 0, splitRow, 1, 1);
}
