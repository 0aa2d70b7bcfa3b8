// The schedule while the scenes are still being built: every frame up to the end
// of the show stays the cleared frame.
#include "shell/schedule.h"

namespace {
constexpr unsigned showLength = 62000; // ms
}

bool drawScheduledScene(unsigned t) { return t <= showLength; }
