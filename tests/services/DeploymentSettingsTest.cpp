/*
 * Checks how settings are layered and validated: shipped defaults first, then a settings.json in
 * the data folder, then command line flags, each overriding just what it names. Refused input
 * leaves the earlier values standing and is reported, through the log for files and through an
 * error string for flags. The tests also follow the settings onward, to the key used for save
 * files and to the managers created at startup. Paths, the save key and the settings singleton are
 * shared state, so tests set or reset what they depend on.
 */
#include <gtest/gtest.h>

#include "content/ServicesStartup.h"
#include "data/IOHelper.h"
#include "data/SaveData.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "services/DeploymentSettings.h"
#include "support/TempDir.h"

using namespace game;

TEST(DeploymentSettings, ShippedDefaultsPointAtNoOutsideHost) {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    testsupport::TempDir data;
    platform::Paths::SetPersistentDataPath(data.path());
    DeploymentSettings s;
    platform::LogCapture cap;
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.event_server, "");
    EXPECT_EQ(s.cross_server, "");
    EXPECT_FALSE(s.App_name.empty());
    EXPECT_FALSE(s.package_name.empty());
    EXPECT_EQ(cap.Count(platform::LogLevel::Warning), 0);
    EXPECT_EQ(cap.Count(platform::LogLevel::Error), 0);
}

// Load reads the shipped file and then the one in the data folder, so the folder must be set and
// the file written before the call. Flags go last because they have to win over both.
TEST(DeploymentSettings, DataFolderFileThenFlagsOverride) {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    testsupport::TempDir data;
    platform::Paths::SetPersistentDataPath(data.path());
    testsupport::WriteFile(
        data / "settings.json",
        R"({"event_server":"http://127.0.0.1:9/event/","App_Name":"Other","save_key":"k"})");
    DeploymentSettings s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.event_server, "http://127.0.0.1:9/event/");
    EXPECT_EQ(s.App_Name, "Other");
    EXPECT_EQ(s.App_name, "Trailscope") << "keys the override does not name keep the shipped value";
    EXPECT_EQ(s.save_key, "k");
    std::string error;
    EXPECT_TRUE(s.ApplyFlag("--event-server", "", error));
    EXPECT_EQ(s.event_server, "") << "an empty flag switches the service off";
    EXPECT_TRUE(s.ApplyFlag("--cross-server", "http://127.0.0.1:8/", error));
    EXPECT_EQ(s.cross_server, "http://127.0.0.1:8/");
    EXPECT_TRUE(s.ApplyFlag("--deeplink", "trailscope://x", error));
    EXPECT_EQ(s.deeplink, "trailscope://x");
    // False means the flag is not a settings flag, which leaves the caller free to handle it
    // elsewhere.
    EXPECT_FALSE(s.ApplyFlag("--seconds", "3", error)) << "not ours";
}

TEST(DeploymentSettings, BadValuesAreRefusedWithTheirPlace) {
    // Pairs a bad text with a piece of the message it must cause. Columns count from 1: in the
    // second case the stray comma follows two spaces, the 14 characters of the quoted key, a colon
    // and a space, so it is column 19. The unclosed object has 16 characters, and the error lies
    // at 17, just past its end.
    struct Case {
        const char* text;
        const char* mention;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\n  \"App_name\": \"x\",\n  \"cross_server\": ,\n}", "line 3, column 19"},
        {"{\"App_name\": \"x\"", "line 1, column 17"},
        {R"({"event_server":"http://127.0.0.1:9/events"})", "does not end in \"/event/\""},
        {R"({"cross_server":"file:///etc/passwd"})", "\"cross_server\""},
        {R"({"event_server":"ftp://x/event/"})", "\"event_server\""},
        {R"({"App_name":42})", "\"App_name\""},
        {R"({"cross_server":"http://a b/"})", "\"cross_server\""},
    };
    for (const auto& c : cases) {
        DeploymentSettings s;
        // A known value set beforehand shows whether a refused text overwrote anything.
        s.cross_server = "http://127.0.0.1:1/";
        platform::LogCapture cap;
        EXPECT_FALSE(s.LoadText(c.text, "/data/settings.json")) << c.text;
        EXPECT_TRUE(cap.Contains("/data/settings.json")) << c.text;
        EXPECT_TRUE(cap.Contains(c.mention)) << c.text;
        EXPECT_EQ(s.cross_server, "http://127.0.0.1:1/") << c.text << ": a refused value changes nothing";
    }
    DeploymentSettings s;
    std::string error;
    // True says that the flag was recognised, not that its value was accepted. A caller has to
    // look at the error string to learn of a refusal.
    EXPECT_TRUE(s.ApplyFlag("--cross-server", "javascript:alert(1)", error));
    EXPECT_NE(error.find("--cross-server"), std::string::npos);
    EXPECT_EQ(s.cross_server, "");
    // Three ways to miss the required ending: no event path, no closing slash, and a longer word.
    // The exact comparison below also shows that the error string is replaced, not added to, from
    // one call to the next.
    for (const char* base :
         {"http://127.0.0.1:9/", "http://127.0.0.1:9/event", "http://127.0.0.1:9/events/"}) {
        EXPECT_TRUE(s.ApplyFlag("--event-server", base, error));
        EXPECT_EQ(error, std::string("--event-server: \"") + base + "\" does not end in \"/event/\"");
        EXPECT_EQ(s.event_server, "");
    }
}

TEST(DeploymentSettings, AnUnknownKeyGetsOneWarning) {
    DeploymentSettings s;
    platform::LogCapture cap;
    // Unknown keys do not fail the load. The misspelled key and ad_key give one warning each,
    // hence the count of two.
    EXPECT_TRUE(
        s.LoadText(R"({"App_name":"x","evnet_server":"http://a/event/","ad_key":""})", "/d/settings.json"));
    EXPECT_EQ(cap.Count(platform::LogLevel::Warning), 2);
    EXPECT_TRUE(cap.Contains("settings: /d/settings.json: unknown key \"evnet_server\"; ignored"));
    EXPECT_TRUE(cap.Contains("unknown key \"ad_key\""));
    EXPECT_EQ(s.App_name, "x") << "the known keys still apply";
}

TEST(DeploymentSettings, SaveKeyOverrideReachesTheSaveFileAndIsNeverLogged) {
    DeploymentSettings s;
    s.save_key = "0123456789abcdef0123456789ABCDEF";
    platform::LogCapture cap;
    EXPECT_TRUE(s.ApplyToPlatform());
    testsupport::TempDir d;
    ASSERT_TRUE(game::IOHelper::SetData(d / "Save", game::SaveData::GetDefaultSaveData()));
    // Decrypting with the override proves that the file was written with it, as a wrong key would
    // be expected to throw.
    EXPECT_NO_THROW(game::IOHelper::RijndaelDecrypt(testsupport::ReadFile(d / "Save"), s.save_key));
    s.save_key = "short-secret";
    // A key of the wrong length is refused, and the message names the setting without quoting its
    // value. The checks below cover the refused key and the accepted one.
    EXPECT_FALSE(s.ApplyToPlatform());
    EXPECT_TRUE(cap.Contains("\"save_key\" refused"));
    EXPECT_FALSE(cap.Contains("short-secret"));
    EXPECT_FALSE(cap.Contains("0123456789abcdef"));
    // The key is shared by the whole process, so later tests need the usual one back.
    game::IOHelper::ResetKey();
}

TEST(ServicesStartup, CreatesTheThreeManagersInTheStartScene) {
    platform::Engine::Instance().Reset();
    // Clears addresses left by other tests, so that the managers start with their services off.
    DeploymentSettings::Instance().Clear();
    platform::LogCapture cap;
    game::ServicesStartup::ApplySettings();
    game::ServicesStartup::CreateManagers(platform::SceneManager::PersistentScene());
    for (const char* name : {"LogServerManager", "CrossDownManager", "DeepLink"})
        EXPECT_NE(platform::GameObject::Find(name), nullptr) << name;
    platform::Engine::Instance().Frame(1.f / 60.f);
    // Each service that is off says so once.
    int off = 0;
    // Counts just the wording "no server address set". The event log says "no event server address
    // set", which does not contain that text, so one match is expected although both services are
    // off.
    for (const auto& line : cap.Lines()) off += line.text.find("no server address set") != std::string::npos;
    EXPECT_EQ(off, 1);
    platform::Engine::Instance().Reset();
}

TEST(DeploymentSettings, AFolderInTheSettingsPlaceIsReportedNotThrown) {
    platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    testsupport::TempDir data;
    platform::Paths::SetPersistentDataPath(data.path());
    // A folder in place of the file makes the read fail although the path exists. Load then
    // returns false, but the shipped values read before it stay in force.
    std::filesystem::create_directories(data / "settings.json");
    DeploymentSettings s;
    platform::LogCapture cap;
    EXPECT_FALSE(s.Load());
    EXPECT_TRUE(cap.Contains(data / "settings.json"));
    EXPECT_EQ(s.cross_server, "") << "the shipped values stay";
    EXPECT_FALSE(s.App_name.empty());
}
