// The generators of the show's nine data files. Each returns the complete
// file contents (named in assets/data_files.h); every one is a pure function
// of the code (fixed seeds). Those that take a scale draw their picture (or
// font atlas) at that many pixels for each pixel of the original file: 1 for
// the original files, highResolutionScale for the high-resolution set.
#pragma once

#include "byte_io.h"

Bytes makeTitlePicture(int scale);  // dataFile::titlePicture, 1024 x 768
Bytes makeKelvoPicture(int scale);  // dataFile::kelvoPicture, 1024 x 768
Bytes makeFinalPicture(int scale);  // dataFile::finalPicture, 1024 x 768
Bytes makeVubarPicture(int scale);  // dataFile::vubarPicture, 64 x 512 level meter
Bytes makeStarPicture(int scale);   // dataFile::starPicture, 64 x 64 sprite
Bytes makeEnvmapPicture(int scale); // dataFile::envmapPicture, 512 x 512 sphere map
Bytes makeFont(int scale);          // dataFile::font
// The scale of the high-resolution set: see README.md for how it was chosen.
constexpr int highResolutionScale = 3;

Bytes makeModel(); // dataFile::model
Bytes makeMusic(); // dataFile::music

// The application icon, size x size pixels (RGBA PNG): the hexagon of the
// outline scene around spectrum bars. Sizes: those of the hicolor theme.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
Bytes makeIcon(int size);
