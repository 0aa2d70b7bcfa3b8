// A small PNG writer for the captured stills (8-bit RGB, zlib).
#pragma once

#include <cstdint>
#include <string>

// Writes the width x height RGBA pixels, bottom row first (OpenGL order), as an
// upright 8-bit RGB PNG; alpha is dropped. False with a reason in `error` as
// writeFile gives it.
bool writePng(const std::string& path, const std::uint8_t* rgbaBottomUp, int width, int height,
              std::string& error);
