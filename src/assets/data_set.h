// Which set of the data files the loaders read: the original files, made for
// the show's 1024 x 768 pixels, or where the picture is drawn larger and the
// data directory holds it, the high-resolution set in its folder beside them
// (dataFile::highResolutionDirectory). A data directory without that folder is
// read as it always was. Module state, set once when loading begins.
#pragma once

#include <string>

namespace dataSet {

// Chooses the high-resolution set for a picture of `pictureScale` frame pixels
// per design pixel above 1 when its folder is there (saying so on the debug
// output), the original files otherwise; forgets the files given up before.
void choose(double pictureScale);

// The path a loader opens for the data file `name`: the high-resolution
// folder's file when that set is chosen and the file has not been given up,
// `name` itself otherwise.
std::string pathOf(const char* name);

// Gives up the high-resolution file of `name`, which its loader could not use
// (missing, or not a file of its kind): one line on stderr, and pathOf gives
// the original file from then on. Nothing when pathOf(name) is already `name`.
void giveUp(const char* name);

} // namespace dataSet
