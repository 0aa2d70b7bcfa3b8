// Where the capture program reads the show's data files from: the directory
// named by --data, the working directory, or the installed data directory.
#pragma once

#include <initializer_list>
#include <string>

// The directory the show reads its nine data files from when no --data is
// given: the working directory ("") when it holds any of the nine, else
// `installedDirectory` when that directory exists, else the working directory
// again (the show then plays with the fallbacks of its missing files). A
// working directory with only some of the files stays the data directory, so
// the show's behaviour with a missing file can still be watched.
std::string defaultDataDirectory(const std::string& installedDirectory);

// Makes `directory` the working directory, for the show opens its data files
// by bare names. Each relative path in `outputs` is first made absolute, so
// that it still names a file in the user's working directory. False with the
// system's reason in `error` when either directory cannot be used.
bool enterDataDirectory(const std::string& directory, std::initializer_list<std::string*> outputs,
                        std::string& error);
