// The load sequence while there is nothing to load yet: no objects, no loading
// frames.
#include "loading/load_sequence.h"

int runLoadSequence() { return 0; }
