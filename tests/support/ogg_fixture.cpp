// Encodes test tracks through a WAV file and the oggenc tool.
#include "support/ogg_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// Turns computed samples into an Ogg Vorbis file by way of a temporary 16-bit PCM WAV. putLE
// writes each header field and sample low byte first, as RIFF requires, whatever the host's byte
// order. Both files sit in the directory that scratchPath creates for the process, and the WAV is
// deleted once oggenc has run.
void putLE(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string scratchPath(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("moravelle7-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::string makeOggFixture(const std::string& name, double seconds,
                           const std::function<double(std::int64_t, int)>& sample, int rate,
                           int channels) {
    const std::string wav = scratchPath(name + ".wav");
    const std::string ogg = scratchPath(name + ".ogg");
    // A fractional last frame is dropped.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const auto frameBytes = static_cast<std::uint32_t>(2 * channels);
    {
        // The stream lives in its own block so that it is flushed and closed before oggenc reads
        // the file.
        std::ofstream out(wav, std::ios::binary);
        putLE(out, 0x46464952, 4); // "RIFF"
        // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
        // the data header make 36. One stereo second at 44100 gives 36 + 176400.
        putLE(out, 36 + frames * frameBytes, 4);
        putLE(out, 0x45564157, 4); // "WAVE"
        putLE(out, 0x20746d66, 4); // "fmt "
        putLE(out, 16, 4);
        putLE(out, 1, 2); // PCM
        putLE(out, static_cast<std::uint32_t>(channels), 2);
        putLE(out, static_cast<std::uint32_t>(rate), 4);
        putLE(out, static_cast<std::uint32_t>(rate) * frameBytes, 4);
        putLE(out, frameBytes, 2);
        putLE(out, 16, 2);
        putLE(out, 0x61746164, 4); // "data"
        putLE(out, frames * frameBytes, 4);
        for (std::uint32_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) {
                const double v = sample(f, c) * 32767.0;
                // Negative samples keep their two's complement bits: -0.5 becomes -16383, stored
                // as 0xC001.
                putLE(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
            }
    }
    const std::string command = "oggenc -Q -q 6 -o '" + ogg + "' '" + wav + "'";
    const bool encoded = std::system(command.c_str()) == 0;
    // The WAV goes whether or not encoding succeeded.
    std::filesystem::remove(wav);
    return encoded ? ogg : std::string();
}
