/*
 * Runs the extractor on archives built in temporary directories, some by the zip command and some
 * entry by entry through libzip, then checks both the returned result and what is left on disk. A
 * success must leave the target directory and no .partial sibling, while a refusal must carry an
 * error text and leave no target. The entry name rule is also tested by itself, without an
 * archive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>

#include "platform/net/ZipExtractor.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;
    std::string data;
    bool symlink = false;
};

// Writes an archive with exactly the entry names given (the zip tool would clean them up).
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // The last argument 0 means that libzip does not free the buffer. It reads the bytes
        // during zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.name;
        // Unix mode bits sit in the upper 16 bits of the external attributes, and a link's data is
        // its target path.
        if (e.symlink)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

size_t CountFiles(const std::string& dir) {
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

}  // namespace

TEST(ZipExtractor, UnpacksAnArchiveMadeByTheZipTool) {
    TempDir t;
    testsupport::WriteFile(t / "src/clip.mp4", testsupport::PatternBytes(50000));
    testsupport::WriteFile(t / "src/frames/0001.png", "frame-1");
    ASSERT_EQ(testsupport::Run("cd " + t / "src" + " && zip -qr ../media.zip clip.mp4 frames"), 0);
    auto r = ZipExtractor::Extract(t / "media.zip", t / "out/Game");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files, 2u);
    EXPECT_EQ(testsupport::ReadFile(t / "out/Game/clip.mp4"), testsupport::PatternBytes(50000));
    EXPECT_EQ(testsupport::ReadFile(t / "out/Game/frames/0001.png"), "frame-1");
    EXPECT_FALSE(fs::exists(t / "out/Game.partial"));
}

TEST(ZipExtractor, RefusesHostileArchivesAndWritesNothing) {
    // One entry of 3 MiB fits the 4 MiB limit set below; only the sum of two, 6 MiB, breaks it, so
    // the limit has to be counted across entries.
    const std::string zeros(3 << 20, '\0');  // compresses to a few kB
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"parent entry", {{"ok.txt", "fine"}, {"../evil.txt", "x"}}},
        {"nested parent", {{"a/../../evil.txt", "x"}}},
        {"absolute entry", {{"/tmp/evil.txt", "x"}}},
        {"backslash parent", {{"..\\evil.txt", "x"}}},
        {"symbolic link", {{"link", "/etc/passwd", true}}},
        {"zip bomb", {{"a.bin", zeros}, {"b.bin", zeros}}},
    };
    for (const auto& c : cases) {
        TempDir t;
        // With the archive one level down, an entry that climbs out of data/out still lands inside
        // the temporary directory, where the checks below can find it.
        fs::create_directories(t / "data");
        MakeArchive(t / "data/in.zip", c.entries);
        ZipExtractor::Limits limits;
        limits.maxTotalBytes = 4 << 20;
        auto r = ZipExtractor::Extract(t / "data/in.zip", t / "data/out", limits);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_FALSE(fs::exists(t / "data/out")) << c.what;
        EXPECT_FALSE(fs::exists(t / "data/out.partial")) << c.what;
        EXPECT_FALSE(fs::exists(t / "evil.txt")) << c.what;
        EXPECT_FALSE(fs::exists(t / "data/evil.txt")) << c.what;
        EXPECT_EQ(CountFiles(t.path()), 1u) << c.what << ": only the archive itself";
    }
}

TEST(ZipExtractor, DamagedOrMissingArchiveFailsCleanly) {
    TempDir t;
    testsupport::WriteFile(t / "src/a.txt", testsupport::PatternBytes(20000));
    ASSERT_EQ(testsupport::Run("cd " + t / "src" + " && zip -q ../a.zip a.txt"), 0);
    std::string bytes = testsupport::ReadFile(t / "a.zip");
    // A zip keeps its central directory at the end, so the first half has local data but no index.
    testsupport::WriteFile(t / "half.zip", bytes.substr(0, bytes.size() / 2));
    testsupport::WriteFile(t / "empty.zip", "");
    for (const char* name : {"half.zip", "empty.zip", "absent.zip"}) {
        auto r = ZipExtractor::Extract(t / name, t / "out");
        EXPECT_FALSE(r.ok) << name;
        EXPECT_FALSE(r.error.empty()) << name;
        EXPECT_FALSE(fs::exists(t / "out")) << name;
    }
}

TEST(ZipExtractor, EntryNameRule) {
    // Two dots are refused only as a whole path component: a..b and x/.../y pass, a/.. does not.
    // C:x is refused too, although POSIX gives the colon no meaning.
    for (const char* ok : {"a.txt", "dir/", "dir/b.png", "a..b", "..a", "x/.../y"})
        EXPECT_TRUE(ZipExtractor::IsSafeEntryName(ok)) << ok;
    for (const char* bad : {"", "/abs", "\\abs", "..", "../x", "a/../../x", "a/..", "C:x", "a\\..\\b"})
        EXPECT_FALSE(ZipExtractor::IsSafeEntryName(bad)) << bad;
}
