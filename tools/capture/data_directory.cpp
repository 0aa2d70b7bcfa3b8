// Choosing and entering the capture program's data directory; see data_directory.h.
#include "data_directory.h"

#include "assets/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

std::string defaultDataDirectory(const std::string& installedDirectory) {
    struct stat info;
    for (const char* name : dataFile::all)
        if (stat(name, &info) == 0)
            return "";
    return stat(installedDirectory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
               ? installedDirectory
               : "";
}

bool enterDataDirectory(const std::string& directory, std::initializer_list<std::string*> outputs,
                        std::string& error) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
        error = std::string("cannot name the working directory: ") + std::strerror(errno);
        return false;
    }
    if (chdir(directory.c_str()) != 0) {
        error = directory + ": " + std::strerror(errno);
        return false;
    }
    for (std::string* path : outputs)
        if (!path->empty() && (*path)[0] != '/')
            *path = std::string(cwd) + "/" + *path;
    return true;
}
