// The load sequence: makes every object the schedule draws with, showing the
// loading screen on `window` between steps.
#pragma once

class GLWindow;

// Runs once before the music starts: fifteen steps, sixteen loading frames.
// Returns the result of the last loading frame: 0, or -1 when it showed the
// too-many-entries warning. A quit taken while presenting a loading frame does
// not stop the loading; it is posted again at the end, so the frame loop ends
// at its first frame.
int runLoadSequence(GLWindow& window);
