// The whole run after static initialisation, shared by the show and the capture
// tool (each links its own platform backend).
#pragma once

// Load sequence, pause, music start, demo clock, frame loop, teardown, on the
// global demoWindow. Returns the program's exit code, 0.
int runDemo();
