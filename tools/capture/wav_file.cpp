// RIFF/WAVE header by hand, then the samples in little-endian order.
#include "wav_file.h"

#include "output_file.h"

namespace {

// Builds the complete WAV image in one byte vector, header first, then passes it to writeFile,
// whose result is returned. Numbers are appended low byte first by shifting, so the layout does
// not depend on the host's byte order.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
              std::string& error) {
    // Counts single values, not stereo pairs: two pairs are 4 samples, 8 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> file;
    file.reserve(44 + dataBytes);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // Leaves out the 8 bytes of the tag and this field: 44 - 8 = 36.
    putLittleEndian(file, 36 + dataBytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian(file, 16, 4);                                   // fmt chunk size
    putLittleEndian(file, 1, 2);                                    // PCM
    putLittleEndian(file, 2, 2);                                    // channels
    putLittleEndian(file, static_cast<std::uint32_t>(rate), 4);     // frames per second
    // Two channels of 2 bytes: 48000 Hz gives 192000.
    putLittleEndian(file, static_cast<std::uint32_t>(rate) * 4, 4); // bytes per second
    putLittleEndian(file, 4, 2);                                    // bytes per frame
    putLittleEndian(file, 16, 2);                                   // bits per sample
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    putLittleEndian(file, dataBytes, 4);
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
    for (std::int16_t s : samples)
        putLittleEndian(file, static_cast<std::uint16_t>(s), 2);

    return writeFile(path, file, error);
}
