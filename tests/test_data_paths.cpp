// Data paths that are not files the loaders can read whole: a directory full
// of files, a FIFO with no writer, a device, a sparse file of 2 GiB, a file
// the user may not read. Every loader gives the outcome of an undecodable
// file (the model, as for a file it cannot open, its box too), says why on
// the debug output, and never blocks or runs out of memory.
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
#include <optional>

namespace {

struct PathCase {
    const char* what;
    const char* reason; // the words of the loader's debug line
    std::function<void(const std::string& path)> make;
    bool unreadable = false; // loaded as a user other than root, who reads anything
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
    // Its directory may be searched: the file itself is what cannot be opened.
    {"file of mode 000", "cannot be read (permission denied)",
     [](const std::string& path) {
         std::ofstream(path) << "bytes";
         ASSERT_EQ(chmod(path.c_str(), 0), 0);
         ASSERT_EQ(chmod(std::filesystem::path(path).parent_path().c_str(), 0711), 0);
     },
     true},
};

// While it lives, a test run as root acts as the user nobody, to whom a file
// of mode 000 is closed as it is to every user but root; for any other user
// it changes nothing.
class ActingAsUser {
  public:
    ActingAsUser() : wasRoot(geteuid() == 0) {
        if (wasRoot) {
            EXPECT_EQ(seteuid(nobody), 0);
        }
    }
    ~ActingAsUser() {
        if (wasRoot) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    ActingAsUser(const ActingAsUser&) = delete;
    ActingAsUser& operator=(const ActingAsUser&) = delete;

  private:
    static constexpr uid_t nobody = 65534;
    bool wasRoot;
};

// Runs `load` on each kind of path, named `name` in a scratch directory.
void forEachPath(const char* name,
                 const std::function<void(const std::string& path, const PathCase& c)>& load) {
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.path(name);
        c.make(path);
        std::optional<ActingAsUser> user;
        if (c.unreadable)
            user.emplace();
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
        // The box, as every box, also goes to stderr.
        const std::string box = c.unreadable ? path + ": Error: .ebr file not found\n" : "";
        EXPECT_EQ(err, path + ": rejected, " + c.reason + "\n" + box);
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
