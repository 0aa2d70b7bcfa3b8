// demoRand: the show's one pseudo-random generator, shared by every user in a
// fixed order (star-field fills and respawns, scan strips). Never reseeded.
#pragma once

// Next value, 0 to 32767: state = state * 214013 + 2531011 (wrapping 32-bit),
// result (state >> 16) & 0x7FFF. The state starts at 1 when the program starts.
int demoRand();

// The generator's state, for tests that count or replay draws.
unsigned demoRandState();
void setDemoRandState(unsigned state);
