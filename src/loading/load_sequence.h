// The load sequence: makes every object the schedule draws with, showing the
// loading screen between steps.
#pragma once

// Runs once before the music starts. Returns the result of the last loading
// frame: 0, or -1 when it showed the too-many-entries warning.
int runLoadSequence();
