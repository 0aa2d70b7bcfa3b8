// The names of the show's nine data files, which it opens from its working
// directory; the generator writes them and the capture program looks for them.
// Beside them, the folder highResolutionDirectory may hold the high-resolution
// set: the pictures and the font drawn at more pixels, under the same names.
#pragma once

namespace dataFile {

constexpr const char* titlePicture = "mrv7-title.jpg";
constexpr const char* kelvoPicture = "kelvo.jpg";
constexpr const char* finalPicture = "final.jpg";
constexpr const char* vubarPicture = "vubar.jpg";
constexpr const char* starPicture = "star.jpg";
constexpr const char* envmapPicture = "envmap.jpg";
constexpr const char* font = "demofont.glf";
constexpr const char* model = "slimy.ebr";
constexpr const char* music = "vorn.ogg";

constexpr const char* all[] = {titlePicture,  kelvoPicture, finalPicture, vubarPicture, starPicture,
                               envmapPicture, font,         model,        music};

// The high-resolution set's folder and the files it holds (the model and the
// music have no pixels to gain).
constexpr const char* highResolutionDirectory = "hires";
constexpr const char* highResolution[] = {titlePicture, kelvoPicture,  finalPicture, vubarPicture,
                                          starPicture,  envmapPicture, font};

} // namespace dataFile
