// What every loader fuzz target shares: a GL context made once per process and
// the input written to a real file, since the loaders read files by name.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes the offscreen context on first use; aborts if there is none.
void ensureFuzzContext();

// Writes the input to this process's scratch file and returns its path.
const char* writeFuzzInput(const std::uint8_t* data, std::size_t size);
