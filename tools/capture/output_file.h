// Writing a whole file of the capture's output (stills, frames, audio.wav).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `bytes` to `path`. False with "path: the system's reason" in `error`
// when the file cannot be made or written; a half-written file is removed.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
