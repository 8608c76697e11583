/*
 * Checks how ConfigManager loads its JSON file from the assets path and how AdjustEventID looks up
 * event tokens in the result. The fixture points the assets path at a temporary folder and resets
 * the shared instance around each test. Loading happens on the first getInstance() after a reset,
 * so the path, the file and any log capture must be in place before that call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/AdjustEventID.h"
#include "data/ConfigManager.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"

using game::AdjustEventID;
using game::ConfigManager;
namespace fs = std::filesystem;

namespace {

class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The assets path is global to the process, so it is remembered here and put back in
        // TearDown.
        savedAssets = platform::Paths::AssetsPath();
        std::string tmpl = (fs::temp_directory_path() / "ts-config-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why it gets the string's own
        // writable buffer and dir is copied from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        ConfigManager::ResetInstance();
    }
    void TearDown() override {
        ConfigManager::ResetInstance();
        platform::Paths::SetAssetsPath(savedAssets);
        fs::remove_all(dir);
    }
    void UseConfig(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything can load it.
        std::ofstream(dir + "/" + ConfigManager::kFileName) << text;
        platform::Paths::SetAssetsPath(dir);
    }
    std::string dir, savedAssets;
};

TEST_F(ConfigManagerTest, ShippedFileCarriesEveryEventTheGameTracks) {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    platform::LogCapture cap;
    ConfigManager& c = ConfigManager::getInstance();
    EXPECT_TRUE(c.loaded());
    EXPECT_EQ(cap.Count(platform::LogLevel::Error) + cap.Count(platform::LogLevel::Warning), 0);
    EXPECT_TRUE(c.adjust.Vaild);
    EXPECT_TRUE(c.ironsrc.Vaild);
    EXPECT_TRUE(c.max.Vaild);
    EXPECT_FALSE(c.basic.GameName.empty());
    for (const char* name : {"open", "guide_step", "stage_start", "stage_end", "ad", "money_change",
                             "item_change", "deeplink"}) {
        auto token = AdjustEventID::Token(name);
        // Stops here when a token is absent, because the next line dereferences it.
        ASSERT_TRUE(token) << name;
        EXPECT_EQ(token->rfind("PLACEHOLDER", 0), 0u) << "not a placeholder: " << *token;
    }
    // Comparing addresses shows that eventdic() hands out the loaded map itself and not a copy.
    EXPECT_EQ(&AdjustEventID::eventdic(), &c.adjust.events);
}

TEST_F(ConfigManagerTest, ValuesAreTextAndAbsentSectionsStayInvalid) {
    // Numbers and booleans become text: 3 gives "3", 2.5 gives "2.5" and true gives "true". Only
    // adjust is listed under libs, so the other sections stay invalid with empty fields.
    UseConfig(R"({"version":3,"bi_name":"b","platform":"android","game_name":"g","package_name":2.5,)"
              R"("libs":{"adjust":{"app_id":17,"events":{"open":"tokA","ad":12,"stage_end":true}}}})");
    ConfigManager& c = ConfigManager::getInstance();
    EXPECT_EQ(c.basic.Version, "3");
    EXPECT_EQ(c.basic.PackageName, "2.5");
    EXPECT_EQ(c.adjust.AppID, "17");
    EXPECT_TRUE(c.adjust.Vaild);
    EXPECT_FALSE(c.ironsrc.Vaild);
    EXPECT_FALSE(c.max.Vaild);
    EXPECT_TRUE(c.max.SdkKey.empty());
    EXPECT_EQ(c.adjust.events,
              (std::map<std::string, std::string>{{"open", "tokA"}, {"ad", "12"}, {"stage_end", "true"}}));
}

TEST_F(ConfigManagerTest, MissingOrMalformedFilesAreReportedAndNothingIsTracked) {
    struct Case {
        const char* text;  // null: no file at all
        const char* reported;
    } cases[] = {{nullptr, ConfigManager::kFileName},
                 {"", "not valid JSON"},
                 {"{\"version\": \"1\", ", "not valid JSON"},
                 {"[1,2,3]", "expected a JSON object"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // The instance keeps what it loaded, so without this reset later cases would see the first
        // result.
        ConfigManager::ResetInstance();
        // Removes the file of the previous case; fs::remove merely returns false when there is
        // none, as in the first round.
        fs::remove(dir + "/" + ConfigManager::kFileName);
        // Needed for the case without a file, which never reaches UseConfig and must still look in
        // this folder.
        platform::Paths::SetAssetsPath(dir);
        if (c.text) UseConfig(c.text);
        platform::LogCapture cap;
        EXPECT_FALSE(ConfigManager::getInstance().loaded());
        EXPECT_GE(cap.Count(platform::LogLevel::Error), 1);
        EXPECT_TRUE(cap.Contains(c.reported));
        EXPECT_TRUE(AdjustEventID::eventdic().empty());
        EXPECT_FALSE(AdjustEventID::Token("open"));
        EXPECT_FALSE(ConfigManager::getInstance().adjust.Vaild);
    }
}

TEST_F(ConfigManagerTest, AMissingEventOrAdjustSectionMeansNoToken) {
    UseConfig(R"({"version":"1","bi_name":"b","platform":"p","game_name":"g","package_name":"x",)"
              R"("libs":{"max":{"app_id":"k","interstitial_ad_unit_id":"i","rewarded_ad_unit_id":"r"}}})");
    platform::LogCapture cap;
    // A file without an adjust section still counts as loaded; only the token lookups come back
    // empty.
    EXPECT_TRUE(ConfigManager::getInstance().loaded());
    EXPECT_TRUE(ConfigManager::getInstance().max.Vaild);
    EXPECT_EQ(ConfigManager::getInstance().max.RewardedAdUnitId, "r");
    EXPECT_FALSE(AdjustEventID::Token("deeplink"));
    // The second lookup would expose a first miss that had inserted an empty entry into the map.
    EXPECT_FALSE(AdjustEventID::Token("deeplink"));
    EXPECT_TRUE(cap.Contains("\"deeplink\" has no token"));
}

}  // namespace
