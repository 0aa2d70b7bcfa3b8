// Storage of the per-frame music spectrum; see spectrum_buffer.h.
#include "music/spectrum_buffer.h"

float SpectrumBuffer[1024];
