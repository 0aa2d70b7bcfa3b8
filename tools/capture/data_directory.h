// Where the capture program reads the show's data files from: the directory
// named by --data, the working directory, or the installed data directory.
#pragma once

#include <initializer_list>
#include <string>

// The directory the show reads its nine data files from when no --data is
// given: the working directory ("") when it holds all nine, else
// `installedDirectory` when that directory exists, else the working directory
// again (the show then plays with the fallbacks of its missing files). So a
// stray picture named like one of the files (a holiday photo "final.jpg")
// never takes the place of the installed data; --data DIR still reads a
// partial set. `why` gets a few words on the choice, for the line that names
// the directory.
std::string defaultDataDirectory(const std::string& installedDirectory, std::string& why);

// Makes `directory` the working directory, for the show opens its data files
// by bare names. Each relative path in `outputs` is first made absolute, so
// that it still names a file in the user's working directory. False with the
// system's reason in `error` when either directory cannot be used.
bool enterDataDirectory(const std::string& directory, std::initializer_list<std::string*> outputs,
                        std::string& error);
