// Shared fuzz-target plumbing; see fuzz_input.h.
#include "fuzz_input.h"

#include "platform/offscreen_context.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

void ensureFuzzContext() {
    // Never deleted, so the context lasts for every run and no destructor runs at exit.
    static platform::OffscreenContext* context = new platform::OffscreenContext(16, 16);
    if (!context->ok())
        std::abort();
}

const char* writeFuzzInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps parallel fuzzers apart; the static string keeps the returned pointer
    // valid, though each call overwrites the file.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/moravelle7-fuzz-" + std::to_string(getpid());
    }();
    // fclose is checked too, since buffered bytes may fail only there.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return path.c_str();
}
