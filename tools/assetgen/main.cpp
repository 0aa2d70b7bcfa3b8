// assetgen: writes the show's nine data files into the directory given as its
// only argument; with --high-resolution the high-resolution set (the six
// pictures and the font at highResolutionScale, or at SCALE 2 to 4 where given,
// to compare scales); with --icons the application icon at each hicolor size
// (moravelle7-SIZE.png). Exit status 1 (with a message) when a file cannot be
// written, 2 for a usage error.
#include "assetgen.h"

#include "assets/data_files.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

static bool writeFile(const std::string& path, const Bytes& bytes) {
    // Write beside the target and rename, so a failed run never leaves a
    // truncated file that the build would take as up to date.
    std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

static int writeIcons(const std::string& dir) {
    for (int size : iconSizes) {
        const std::string path = dir + "/moravelle7-" + std::to_string(size) + ".png";
        if (!writeFile(path, makeIcon(size))) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// The pictures and the font at `scale`, each made on a thread of its own: at
// the larger scales they take most of the generator's time.
static int writeHighResolutionSet(const std::string& dir, int scale) {
    Bytes (*const makers[])(int) = {makeTitlePicture, makeKelvoPicture, makeFinalPicture,
                                    makeVubarPicture, makeStarPicture,  makeEnvmapPicture,
                                    makeFont};
    static_assert(std::size(makers) == std::size(dataFile::highResolution));
    Bytes files[std::size(makers)];
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(makers); ++i)
        threads.emplace_back([&, i] { files[i] = makers[i](scale); });
    for (std::thread& thread : threads)
        thread.join();
    int status = 0;
    for (size_t i = 0; i < std::size(makers); ++i)
        if (!writeFile(dir + "/" + dataFile::highResolution[i], files[i])) {
            std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(),
                         dataFile::highResolution[i]);
            status = 1;
        }
    return status;
}

int main(int argc, char** argv) {
    const std::string option = argc > 1 ? argv[1] : "";
    if (argc == 3 && option == "--icons")
        return writeIcons(argv[2]);
    if ((argc == 3 || argc == 4) && option == "--high-resolution") {
        const std::string scale = argc == 4 ? argv[3] : std::to_string(highResolutionScale);
        if (scale.size() == 1 && scale[0] >= '2' && scale[0] <= '4')
            return writeHighResolutionSet(argv[2], scale[0] - '0');
    }
    if (argc != 2 || option.rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIRECTORY\n"
                             "       assetgen --high-resolution OUTPUT_DIRECTORY [SCALE 2..4]\n"
                             "       assetgen --icons OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    // The music takes most of the time; it runs beside the other eight.
    Bytes music;
    std::thread musicThread([&music] { music = makeMusic(); });
    struct Output {
        const char* name;
        Bytes (*make)();
    };
    const Output outputs[] = {
        {dataFile::titlePicture, [] { return makeTitlePicture(1); }},
        {dataFile::kelvoPicture, [] { return makeKelvoPicture(1); }},
        {dataFile::finalPicture, [] { return makeFinalPicture(1); }},
        {dataFile::vubarPicture, [] { return makeVubarPicture(1); }},
        {dataFile::starPicture, [] { return makeStarPicture(1); }},
        {dataFile::envmapPicture, [] { return makeEnvmapPicture(1); }},
        {dataFile::font, [] { return makeFont(1); }},
        {dataFile::model, makeModel},
    };
    bool ok = true;
    for (const Output& output : outputs)
        if (!writeFile(dir + "/" + output.name, output.make())) {
            std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(), output.name);
            ok = false;
        }
    musicThread.join();
    if (!writeFile(dir + "/" + dataFile::music, music)) {
        std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(), dataFile::music);
        ok = false;
    }
    return ok ? 0 : 1;
}
