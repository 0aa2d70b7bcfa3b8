// assetgen: writes the show's nine data files into the directory given as its
// only argument, or with --icons the application icon at each hicolor size
// (moravelle7-SIZE.png). Exit status 1 (with a message) when a file cannot be
// written.
#include "assetgen.h"

#include "assets/data_files.h"

#include <cstdio>
#include <string>
#include <thread>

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

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons")
        return writeIcons(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIRECTORY\n"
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
        {dataFile::titlePicture, makeTitlePicture},
        {dataFile::kelvoPicture, makeKelvoPicture},
        {dataFile::finalPicture, makeFinalPicture},
        {dataFile::vubarPicture, makeVubarPicture},
        {dataFile::starPicture, makeStarPicture},
        {dataFile::envmapPicture, makeEnvmapPicture},
        {dataFile::font, makeFont},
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
