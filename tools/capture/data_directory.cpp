// Choosing and entering the capture program's data directory; see data_directory.h.
#include "data_directory.h"

#include "assets/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

std::string defaultDataDirectory(const std::string& installedDirectory, std::string& why) {
    struct stat info;
    std::size_t found = 0;
    // The bare names resolve against the current working directory, so this has to run before
    // enterDataDirectory changes it.
    for (const char* name : dataFile::all)
        if (stat(name, &info) == 0)
            ++found;
    if (found == std::size(dataFile::all)) {
        why = "the working directory";
        // Empty stands for staying put; it is not a path for enterDataDirectory, as chdir("")
        // fails.
        return "";
    }
    if (stat(installedDirectory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        why = "the installed data; the working directory holds " + std::to_string(found) +
              " of the nine data files";
        return installedDirectory;
    }
    why = "the working directory, with " + std::to_string(found) +
          " of the nine data files; no installed data at " + installedDirectory;
    return "";
}

bool enterDataDirectory(const std::string& directory, std::initializer_list<std::string*> outputs,
                        std::string& error) {
    char cwd[PATH_MAX];
    // Read before chdir, after which the user's directory could no longer be found this way.
    if (!getcwd(cwd, sizeof cwd)) {
        error = std::string("cannot name the working directory: ") + std::strerror(errno);
        return false;
    }
    if (chdir(directory.c_str()) != 0) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    // Reached only once chdir has worked, so a failure leaves the paths untouched. From /home/u,
    // "out.mp4" becomes "/home/u/out.mp4"; an empty path stays empty.
    for (std::string* path : outputs)
        if (!path->empty() && (*path)[0] != '/')
            *path = std::string(cwd) + "/" + *path;
    return true;
}
