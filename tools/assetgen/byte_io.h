// The byte arrays the data-file generators return; their little-endian fields
// are written and read with the show's own helpers (platform/file_bytes.h).
#pragma once

#include "platform/file_bytes.h"

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
