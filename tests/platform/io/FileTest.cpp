/*
 * Exercises whole-file reads, atomic writes, moves, deletes and folder creation on a real file
 * system. Each test works in its own temporary folder, made before it and removed after it. The
 * write tests look at both the target and the temporary beside it, since a replacement must leave
 * either the old or the new content and no leftover.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/Directory.h"
#include "platform/io/File.h"

using platform::Directory;
using platform::File;
namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ts-file-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and tmpl
        // holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(FileTest, AtomicWriteCreatesThenReplacesAndLeavesNoTemporary) {
    const std::string path = dir + "/Save";
    std::string error;
    ASSERT_TRUE(File::WriteAllTextAtomic(path, "first", &error)) << error;
    // The explicit length of 7 keeps the zero byte and what follows; built from the bare literal,
    // the string would end after "sec".
    ASSERT_TRUE(File::WriteAllTextAtomic(path, std::string("sec\0ond", 7), &error)) << error;
    EXPECT_EQ(File::ReadAllText(path), std::string("sec\0ond", 7));
    EXPECT_FALSE(File::IsPresent(File::TempPathFor(path)));
}

TEST_F(FileTest, ATemporaryLeftByACrashIsReused) {
    const std::string path = dir + "/Save";
    // The unnamed stream closes at the end of this statement, so the stale text is on disk before
    // the write begins.
    std::ofstream(File::TempPathFor(path)) << "half a record from a killed process";
    ASSERT_TRUE(File::WriteAllTextAtomic(path, "whole"));
    EXPECT_EQ(File::ReadAllText(path), "whole");
    EXPECT_FALSE(File::IsPresent(File::TempPathFor(path)));
}

TEST_F(FileTest, FailedWritesKeepTheOldFileAndSayWhere) {
    const std::string path = dir + "/Save";
    ASSERT_TRUE(File::WriteAllTextAtomic(path, "old"));

    // The temporary cannot be created: something else holds its name.
    fs::create_directory(File::TempPathFor(path));
    std::string error;
    EXPECT_FALSE(File::WriteAllTextAtomic(path, "new", &error));
    // The message has to name the temporary, because that is the path that could not be opened,
    // not the target.
    EXPECT_NE(error.find(File::TempPathFor(path)), std::string::npos) << error;
    EXPECT_EQ(File::ReadAllText(path), "old");
    fs::remove(File::TempPathFor(path));

    // The rename fails: the target is a folder that is not empty.
    const std::string folder = dir + "/Busy";
    fs::create_directories(folder + "/inside");
    // Cleared so that the check below can only be met by the message of the second failure.
    error.clear();
    EXPECT_FALSE(File::WriteAllTextAtomic(folder, "new", &error));
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    // Here the temporary was creatable and only the last step failed, so the writer has to remove
    // it itself.
    EXPECT_FALSE(File::IsPresent(File::TempPathFor(folder)));

    // No folder at all.
    EXPECT_FALSE(File::WriteAllTextAtomic(dir + "/missing/Save", "x", &error));
}

TEST_F(FileTest, ReadReportsMissingFilesAndFolders) {
    std::string error;
    EXPECT_FALSE(File::ReadAllText(dir + "/nothing", &error));
    EXPECT_NE(error.find(dir + "/nothing"), std::string::npos);
    EXPECT_FALSE(File::ReadAllText(dir, &error));
    // A missing file yields no value, hence the "?", while the empty file created next yields an
    // empty string. Callers can tell the two apart.
    EXPECT_EQ(File::ReadAllText(dir + "/empty").value_or("?"), "?");
    std::ofstream(dir + "/empty").flush();
    EXPECT_EQ(File::ReadAllText(dir + "/empty"), "");
}

TEST_F(FileTest, DirectoriesAreCreatedWithParentsAndMovesWork) {
    const std::string nested = dir + "/a/b/Data";
    EXPECT_FALSE(Directory::Exists(nested));
    EXPECT_TRUE(Directory::Create(nested));
    EXPECT_TRUE(Directory::Create(nested));  // already there
    EXPECT_TRUE(Directory::Exists(nested));
    std::ofstream(dir + "/blocker") << "x";
    std::string error;
    EXPECT_FALSE(Directory::Create(dir + "/blocker", &error));
    EXPECT_NE(error.find("blocker"), std::string::npos);
    EXPECT_EQ(Directory::ParentOf("/x/y/Save"), "/x/y");
    // A bare name has no folder part, so its parent is the current folder.
    EXPECT_EQ(Directory::ParentOf("Save"), ".");

    ASSERT_TRUE(File::WriteAllTextAtomic(nested + "/f", "v"));
    EXPECT_TRUE(File::Move(nested + "/f", nested + "/g"));
    EXPECT_EQ(File::ReadAllText(nested + "/g"), "v");
    // The first move took the source away, so a second one has nothing to move and must fail.
    // Deleting differs: an absent file counts as success.
    EXPECT_FALSE(File::Move(nested + "/f", nested + "/h", &error));
    EXPECT_TRUE(File::Delete(nested + "/g"));
    EXPECT_TRUE(File::Delete(nested + "/g"));  // already gone
}

}  // namespace
