// The scene schedule: which picture the show draws at each demo time.
#pragma once

// Draws the scene for demo time t (milliseconds since the music started) into
// the cleared frame and returns true; returns false, drawing nothing, once t is
// past the end of the show (62000 ms).
bool drawScheduledScene(unsigned t);
