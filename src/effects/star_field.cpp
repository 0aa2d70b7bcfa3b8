// Star field: fill, fixed-step motion, respawn and drawing.
#include "effects/star_field.h"

#include "effects/demo_rand.h"

#include <GL/gl.h>
#include <GL/glu.h>

unsigned starFieldLastUpdate = 0;

namespace {

constexpr unsigned stepMs = 10;
constexpr double stepAdvance = 0.0065; // units per step: 0.65 per second
constexpr double spriteSize = 0.01;

// One draw as (n mod modulus) / 1000 + offset, computed in double precision.
float randomValue(int modulus, double offset) {
    return static_cast<float>((demoRand() % modulus) / 1000.0 + offset);
}

} // namespace

void initStarField(StarField& field) {
    for (Star& star : field) {
        star.x = randomValue(2000, -1.0);
        star.y = randomValue(2000, -1.0);
        star.z = randomValue(4000, -4.0);
        star.r = randomValue(100, 0.7);
        star.g = randomValue(100, 0.7);
        star.b = randomValue(100, 0.7);
    }
}

void drawStarField(unsigned sceneClock, StarField& field, const GLWrapper::Texture* sprite) {
    glPushMatrix();
    gluPerspective(90.0, 4.0f / 3.0f, 0.01, 2.0);

    // The advance is accumulated in single precision step by step, so it is
    // the same whatever the frame rate splits the steps into.
    float advance = 0.0f;
    if (sceneClock < starFieldLastUpdate) {
        starFieldLastUpdate = sceneClock;
    } else {
        while (sceneClock - starFieldLastUpdate > stepMs) {
            starFieldLastUpdate += stepMs;
            advance = static_cast<float>(advance + stepAdvance);
        }
    }

    sprite->enable();
    glBegin(GL_QUADS);
    for (Star& star : field) {
        // Full brightness at the eye, a third at the far plane (z = -2).
        const float k = static_cast<float>(star.z / 3.0 + 1.0);
        glColor3f(star.r * k, star.g * k, star.b * k);
        const float right = static_cast<float>(star.x + spriteSize);
        const float bottom = static_cast<float>(star.y - spriteSize);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(star.x, star.y, star.z);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(star.x, bottom, star.z);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(right, bottom, star.z);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(right, star.y, star.z);

        star.z += advance;
        if (star.z > 0.0f) {
            star.x = randomValue(2000, -1.0);
            star.y = randomValue(2000, -1.0);
            star.z = -4.0f;
        }
    }
    glEnd();
    sprite->disable();
    glPopMatrix();
}
