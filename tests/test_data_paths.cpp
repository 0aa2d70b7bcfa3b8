// Data paths that are not files the loaders can read whole: a directory full
// of files, a FIFO with no writer, a device, a sparse file of 2 GiB. Every
// loader gives the outcome of an undecodable file, says why on the debug
// output, and never blocks or runs out of memory.
#include "assets/glf_font.h"
#include "assets/model.h"
#include "assets/texture.h"
#include "platform/playback_stream.h"
#include "support/asset_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

struct PathCase {
    const char* what;
    const char* reason; // the words of the loader's debug line
    std::function<void(const std::string& path)> make;
};

const PathCase pathCases[] = {
    {"directory of 300 files", "not a regular file",
     [](const std::string& path) {
         std::filesystem::create_directory(path);
         for (int i = 0; i < 300; ++i)
             std::ofstream(path + "/file" + std::to_string(i)) << i;
     }},
    {"FIFO with no writer", "not a regular file",
     [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"link to /dev/zero", "not a regular file",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"sparse file of 2 GiB", "larger than 1 GiB",
     [](const std::string& path) {
         std::ofstream{path};
         ASSERT_EQ(truncate(path.c_str(), std::int64_t{2} << 30), 0);
     }},
};

// Runs `load` on each kind of path, named `name` in a scratch directory.
void forEachPath(const char* name,
                 const std::function<void(const std::string& path, const PathCase& c)>& load) {
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.path(name);
        c.make(path);
        load(path, c);
    }
}

TEST(DataPaths, PictureIsLeftEmptyWithAReason) {
    forEachPath("kelvo.jpg", [](const std::string& path, const PathCase& c) {
        testing::internal::CaptureStderr();
        GLWrapper::Texture texture(path.c_str()); // no context: decoding only
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        EXPECT_EQ(err, path + ": picture not shown, " + c.reason + "\n");
    });
}

TEST(DataPaths, ModelIsRejectedNotReportedMissing) {
    forEachPath("slimy.ebr", [](const std::string& path, const PathCase& c) {
        testing::internal::CaptureStderr();
        Model model(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model.meshCount, 0);
        EXPECT_TRUE(model.meshes.empty());
        EXPECT_EQ(err, path + ": rejected, " + c.reason + "\n");
    });
}

TEST(DataPaths, FontDoesNotLoad) {
    forEachPath("demofont.glf", [](const std::string& path, const PathCase&) {
        GlfFont font;
        EXPECT_EQ(loadGlfFont(&font, path.c_str(), 0), 0);
        EXPECT_TRUE(font.glyphs.empty());
    });
}

TEST(DataPaths, MusicDoesNotOpenWithAReason) {
    forEachPath("vorn.ogg", [](const std::string& path, const PathCase& c) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::PlaybackStream::open(path.c_str()));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, path + ": music not played, " + c.reason + "\n");
    });
}

} // namespace
