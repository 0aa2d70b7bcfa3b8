// Storage and teardown of the show's objects.
#include "loading/demo_objects.h"

DemoObjects demoObjects;

void destroyDemoObjects() {
    DemoObjects& o = demoObjects;
    o.kelvoTexture.reset();
    o.envmapTexture.reset();
    o.finalTexture.reset();
    o.starTexture.reset();
    o.vubarTexture.reset();
    o.model.reset();
    o.titleTexture.reset();
}
