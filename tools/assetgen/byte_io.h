// Little-endian byte writing and bounds-checked reading for the data-file
// writers and their validation readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void putInt(Bytes& out, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

inline void putFloat(Bytes& out, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    putInt(out, bits);
}

// Reads forward through a byte array; every read past the end fails and
// leaves `ok` false for good, so callers check once after a group of reads.
class ByteReader {
  public:
    explicit ByteReader(const Bytes& bytes) : data(bytes) {}

    int32_t readInt() {
        if (!take(4))
            return 0;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(data[pos - 4 + i]) << (8 * i);
        return static_cast<int32_t>(u);
    }
    float readFloat() {
        int32_t bits = readInt();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Skips n bytes; false (and not ok) if fewer remain.
    bool skip(int64_t n) { return n >= 0 && take(static_cast<size_t>(n)); }
    size_t remaining() const { return ok ? data.size() - pos : 0; }
    size_t offset() const { return pos; }
    bool good() const { return ok; }

  private:
    bool take(size_t n) {
        if (!ok || n > data.size() - pos) {
            ok = false;
            return false;
        }
        pos += n;
        return true;
    }
    const Bytes& data;
    size_t pos = 0;
    bool ok = true;
};
