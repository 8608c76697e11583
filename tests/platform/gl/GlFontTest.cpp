// Fonts that are not fonts are skipped with a warning; they never take the game down.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gl/GlFont.h"
#include "platform/log/Log.h"
#include "support/TempDir.h"

TEST(GlFont, EmptyShortOrFolderFontsAreSkippedWithAWarning) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "empty.ttf", "");
    testsupport::WriteFile(dir / "short.ttf", "\x00\x01\x00");
    std::filesystem::create_directories(dir / "folder.ttf");
    platform::LogCapture cap;
    platform::gl::GlFont font;
    std::string error;
    EXPECT_FALSE(
        font.Load({dir / "empty.ttf", dir / "short.ttf", dir / "folder.ttf", dir / "missing.ttf"}, error));
    EXPECT_FALSE(error.empty());
    for (const char* name : {"empty.ttf", "short.ttf", "folder.ttf", "missing.ttf"})
        EXPECT_TRUE(cap.Contains(name)) << name;
}
