// The generators of the show's nine data files. Each returns the complete
// file contents (named in assets/data_files.h); every one is a pure function
// of the code (fixed seeds).
#pragma once

#include "byte_io.h"

Bytes makeTitlePicture();  // dataFile::titlePicture, 1024 x 768
Bytes makeKelvoPicture();  // dataFile::kelvoPicture, 1024 x 768
Bytes makeFinalPicture();  // dataFile::finalPicture, 1024 x 768
Bytes makeVubarPicture();  // dataFile::vubarPicture, 64 x 512 level meter
Bytes makeStarPicture();   // dataFile::starPicture, 64 x 64 sprite
Bytes makeEnvmapPicture(); // dataFile::envmapPicture, 512 x 512 sphere map
Bytes makeFont();          // dataFile::font
Bytes makeModel();         // dataFile::model
Bytes makeMusic();         // dataFile::music

// The application icon, size x size pixels (RGBA PNG): the hexagon of the
// outline scene around spectrum bars. Sizes: those of the hicolor theme.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
Bytes makeIcon(int size);
