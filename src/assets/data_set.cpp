// The choice between the original files and the high-resolution set.
#include "assets/data_set.h"

#include "assets/data_files.h"
#include "platform/file_bytes.h"
#include "platform/report_error.h"
#include "platform/services.h"

#include <set>

namespace dataSet {

namespace {

bool highResolution = false;
std::set<std::string> givenUp; // names whose original file is read instead

} // namespace

void choose(double pictureScale) {
    givenUp.clear();
    highResolution = pictureScale > 1 && platform::isDirectory(dataFile::highResolutionDirectory);
    if (highResolution)
        platform::debugPrint("data: the pictures and the font from %s/, the high-resolution set\n",
                             dataFile::highResolutionDirectory);
}

std::string pathOf(const char* name) {
    // With the set chosen, demofont.glf becomes hires/demofont.glf, and plain demofont.glf again
    // once given up.
    if (!highResolution || givenUp.count(name) != 0)
        return name;
    return std::string(dataFile::highResolutionDirectory) + "/" + name;
}

void giveUp(const char* name) {
    // Taken before the insert, after which pathOf would return the original name and the message
    // would name the wrong file.
    const std::string path = pathOf(name);
    // Also true on a second call for the same name, so each file is reported once until choose
    // runs again.
    if (path == name)
        return;
    givenUp.insert(name);
    platform::reportError("data", "%s is missing or damaged; the original %s is read instead",
                          path.c_str(), name);
}

} // namespace dataSet
