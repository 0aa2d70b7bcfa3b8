// The shared linear congruential generator behind demoRand.
#include "effects/demo_rand.h"

namespace {
unsigned randState = 1;
}

int demoRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

unsigned demoRandState() {
    return randState;
}

void setDemoRandState(unsigned state) {
    randState = state;
}
