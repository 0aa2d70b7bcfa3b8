// The load sequence: makes every object the schedule draws with, showing the
// loading screen between steps.
#pragma once

#include "loading/progress_bar.h"

// Runs once before the music starts: fifteen steps, sixteen loading frames,
// each shown with `present`. Returns the result of the last loading frame: 0,
// or -1 when it showed the too-many-entries warning. A quit taken while
// presenting a loading frame does not stop the loading; `quitTaken` is then
// set, for the caller to post the quit again.
int runLoadSequence(PresentFunction present, bool& quitTaken);
