/*
 * Checks how the cross-promotion state travels between CrossSaveData and its JSON file, and which
 * names are accepted for media. Each state test first points the data path at a temporary folder
 * through DataFolder. The state is a shared instance that is filled from the file on the first
 * Instance() after a Reset(), so a test must write its file before that call and reset again to
 * see a later one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "crosspromo/CrossGameDefines.h"
#include "crosspromo/CrossIOHelper.h"
#include "crosspromo/CrossSaveData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "support/TempDir.h"

using namespace game;
using testsupport::TempDir;

namespace {

// Gives a test its own state folder. The destructor body runs before dir is destroyed, so the
// shared state is reset while the folder still exists.
struct DataFolder {
    TempDir dir;
    DataFolder() {
        // The path is set first so that the directory created below lies in this test's folder.
        platform::Paths::SetPersistentDataPath(dir.path());
        CrossSaveData::Reset();
        CrossIOHelper::CreateDirectory(CrossGameDefines::SAVEDATA_DIRECTORY());
    }
    ~DataFolder() { CrossSaveData::Reset(); }
};

}  // namespace

TEST(CrossSaveData, StateFileTextIsExact) {
    DataFolder f;
    auto& s = CrossSaveData::Instance();
    // The comparison is on raw text, so the order of the keys counts as well as their values. An
    // unset packageNeeds is written as null, not as an empty list.
    EXPECT_EQ(
        s.ToJson().dump(),
        R"({"packageNeeds":null,"DownLoadVideo":0,"DownLoadGif":0,"ZipVideoUnpackNum":0,"ZipGifUnpackNum":0,)"
        R"("NeedOpenOtherGame":false,"ad_cache_start":false,"ad_cache_end":false})");
    auto p = std::make_shared<CrossPackageNeed>();
    p->package_name = "com.x.y";
    p->platform = "android";
    p->game_name = "游戏";
    p->download_url = "http://127.0.0.1/v.zip";
    // emplace() turns the unset optional into an empty list, which then takes the entry.
    s.packageNeeds.emplace().push_back(p);
    s.DownLoadVideo = 1;
    s.ZipVideoUnpackNum = 1;
    s.ad_cache_start = true;
    ASSERT_TRUE(CrossIOHelper::SetData(CrossGameDefines::SAVEDATA_FILENAME(), s.ToJson()));
    EXPECT_EQ(
        testsupport::ReadFile(CrossGameDefines::SAVEDATA_FILENAME()),
        R"({"packageNeeds":[{"package_name":"com.x.y","platform":"android","status":0,"game_name":"游戏",)"
        R"("desc":"","game_download_url":"","gif_download_url":"","download_url":"http://127.0.0.1/v.zip",)"
        R"("adjust_name":""}],"DownLoadVideo":1,"DownLoadGif":0,"ZipVideoUnpackNum":1,"ZipGifUnpackNum":0,)"
        R"("NeedOpenOtherGame":false,"ad_cache_start":true,"ad_cache_end":false})");

    CrossSaveData::Reset();  // read back
    // The state is fetched anew after the reset; the earlier reference s must not be used past
    // that point.
    auto& again = CrossSaveData::Instance();
    ASSERT_TRUE(again.packageNeeds);
    EXPECT_EQ(again.packageNeeds->at(0)->game_name, "游戏");
    EXPECT_EQ(again.DownLoadVideo.load(), 1);
    EXPECT_TRUE(again.ad_cache_start.load());
}

TEST(CrossSaveData, DamagedStateFilesAreKeptAsideAndAFreshStateIsUsed) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {{"empty", ""}, {"not json", "{\"packageNeeds\":[{"}, {"not an object", "[1,2]"}};
    for (const auto& c : cases) {
        DataFolder f;
        const std::string file = CrossGameDefines::SAVEDATA_FILENAME();
        testsupport::WriteFile(file, c.text);
        // Capturing starts before Instance(), because loading the damaged file is what logs the
        // error.
        platform::LogCapture cap;
        auto& s = CrossSaveData::Instance();
        EXPECT_FALSE(s.packageNeeds) << c.what;
        EXPECT_EQ(s.DownLoadVideo.load(), 0) << c.what;
        ASSERT_FALSE(cap.Lines().empty()) << c.what;
        EXPECT_EQ(cap.Lines()[0].level, platform::LogLevel::Error) << c.what;
        EXPECT_TRUE(cap.Contains("CrossSave")) << c.what;
        EXPECT_EQ(testsupport::ReadFile(file + ".bad"), c.text) << c.what << ": the damaged file is kept";
    }
}

TEST(CrossSaveData, CountersNeverRunPastTheListOrEachOther) {
    DataFolder f;
    testsupport::WriteFile(
        CrossGameDefines::SAVEDATA_FILENAME(),
        R"({"packageNeeds":[{"game_name":"A"},{"game_name":"B"}],"DownLoadVideo":9,)"
        R"("DownLoadGif":-3,"ZipVideoUnpackNum":7,"ZipGifUnpackNum":1,"ad_cache_start":"yes"})");
    // With two packages, DownLoadVideo 9 and ZipVideoUnpackNum 7 are both cut to 2. DownLoadGif -3
    // is raised to 0, and ZipGifUnpackNum 1 then drops to 0, since no more can be unpacked than
    // was downloaded. The text "yes" is not a boolean and reads as false.
    auto& s = CrossSaveData::Instance();
    EXPECT_EQ(s.DownLoadVideo.load(), 2);
    EXPECT_EQ(s.ZipVideoUnpackNum.load(), 2);
    EXPECT_EQ(s.DownLoadGif.load(), 0);
    EXPECT_EQ(s.ZipGifUnpackNum.load(), 0);
    EXPECT_FALSE(s.ad_cache_start.load());
}

// A colon becomes a dash, while separators, control characters, "." and ".." give an empty result.
// "..:x" passes because "..-x" is an ordinary name.
TEST(CrossGameDefines, MediaNameIsOnePlainName) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"A:B", "A-B"},   {"Deer Hunter 3", "Deer Hunter 3"},
        {"狩猎", "狩猎"}, {"..:x", "..-x"},
        {"../../x", ""},  {"a/b", ""},
        {"a\\b", ""},     {"..", ""},
        {".", ""},        {"", ""},
        {"a\nb", ""},     {"a\x7f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CrossGameDefines::MediaName(c.in), c.out) << c.in;
}
