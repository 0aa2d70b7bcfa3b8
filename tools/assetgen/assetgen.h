// The generators of the show's nine data files. Each returns the complete
// file contents; every one is a pure function of the code (fixed seeds).
#pragma once

#include "byte_io.h"

Bytes makeTitlePicture();  // mrv7-title.jpg, 1024 x 768
Bytes makeKelvoPicture();  // kelvo.jpg, 1024 x 768
Bytes makeFinalPicture();  // final.jpg, 1024 x 768
Bytes makeVubarPicture();  // vubar.jpg, 64 x 512 level meter
Bytes makeStarPicture();   // star.jpg, 64 x 64 sprite
Bytes makeEnvmapPicture(); // envmap.jpg, 512 x 512 sphere map
Bytes makeFont();          // demofont.glf
Bytes makeModel();         // slimy.ebr
Bytes makeMusic();         // vorn.ogg

// The application icon, size x size pixels (PNG), cut from the title picture
// `title` (the bytes of mrv7-title.jpg). Sizes: those of the hicolor theme.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
Bytes makeIcon(const Bytes& title, int size);
