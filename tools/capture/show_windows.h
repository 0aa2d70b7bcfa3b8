// The show's scene windows as the capture program reports them: their upper
// bounds and what they draw. Matches the scene schedule; the last bound is the
// show's end.
#pragma once

#include <cstdint>

struct ShowWindow {
    std::uint32_t last; // ms; the window runs from the previous bound + 1 (0 for the first)
    const char* scene;
};

constexpr ShowWindow showWindows[] = {
    {3500, "title split"},          {5000, "star field A"},
    {8000, "colour bars, stars"},   {12000, "scan strips, stars"},
    {15300, "strips, bars, stars"}, {23000, "kelvo picture"},
    {25000, "kelvo smear wipe"},    {39000, "hexagon, spectrum bars"},
    {45000, "final picture"},       {46000, "title picture"},
    {55000, "star field B, rays"},  {62000, "model with glow"},
};

// Demo time of the show's last frame (ms).
constexpr std::uint32_t showEndMs = 62000;
