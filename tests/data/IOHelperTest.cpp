/*
 * Sends SaveData records through IOHelper in both directions, as JSON text and as the encrypted
 * save file, and checks what malformed, incomplete or wrongly keyed input leads to. Records are
 * mostly compared by their SerializeObject text, which covers all stored members at once. The key
 * is state shared by SetData and GetData: the tests count on the test key being active unless they
 * switch it themselves. The save folder must exist before a file is written, so each test that
 * writes one creates it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/SaveData1_15Positive.h"
#include "platform/io/File.h"
#include "platform/log/Log.h"
#include "support/SaveTestSupport.h"

using game::IOHelper;
using game::SaveData;
using game::SaveData2;
using game::SaveFileError;
using Food = game::MyEnemyData::Food;

namespace {

class IOHelperTest : public savetest::SaveFolderTest {};

// Spells the JSON out by hand, so a renamed, reordered or added member breaks the comparison. The
// rank is read from the record because the name and totalRank depend on it: a rank of 1200 gives
// "Player1200" and a totalRank of 1205.
std::string DefaultJson(const SaveData& r) {
    const std::string rank = std::to_string(r.NowRank());
    return "{\"list_TrophyGet_levelid\":[],\"list_TrophyGet_bool\":[],\"list_LevelStarCount_levelid\":[],"
           "\"list_LevelStarCount_count\":[],\"OnlineTimeLog\":{\"OnlineTimeLogSendTime\":0,"
           "\"online_time_log_index\":0,\"time_log_list\":[]},\"list_trophytime_id\":[],\"list_trophytime_"
           "time\":[],"
           "\"foodstype\":[],\"foodscount\":[],\"nowSelectWeapon\":0,\"lastTotalStar\":0,"
           "\"gotDailyFreeGift\":\"2020-01-01T00:00:00\",\"MuteBgm\":false,\"MuteEffect\":false,"
           "\"BgmVolume\":1.0,"
           "\"EffectVolume\":1.0,\"SensitivityVolume\":1.0,\"AllowUserConsent\":0,\"ResolutionVolume\":0,"
           "\"language\":10,\"Money\":3000,\"PlayerName\":\"Player" +
           rank + "\",\"Country\":0,\"NowRank\":" + rank +
           ",\"DeepLinkUri\":\"\",\"List_WeaponGot\":[],\"CompleteLevel\":0,\"totalRank\":" +
           std::to_string(r.NowRank() + 5) + ",\"LeftHanded\":false,\"HintDone\":false}";
}

// A record with something in every member.
SaveData& Filled() {
    // The caller gets a reference to this record, not a copy. The SaveData2 setters below write
    // into the same record, which is why the foods turn up in its JSON.
    SaveData& r = SaveData::GetDefaultSaveData();
    SaveData2& v = SaveData2::Instance();
    v.SetTrophyGet(5, true);
    v.SetLevelStarCount(1, 3);
    v.SetLevelStarCount(2, 1);
    v.SetTrophyTime(5, 1320);
    v.AddFoods(Food::can_mutton);
    // Adding the same food again raises its count and makes no second entry. The JSON then holds
    // "foodstype":[2] for the enum value and "foodscount":[2] for the two cans.
    v.AddFoods(Food::can_mutton);
    r.OnlineTimeLog.OnlineTimeLogSendTime = 1710766800;
    r.OnlineTimeLog.online_time_log_index = 0;
    r.OnlineTimeLog.time_log_list = {{{"start", 1710766800}, {"end", 1710767460}}};
    r.nowSelectWeapon = 3;
    // The fraction and the offset are there to show that both survive the round trip.
    r.gotDailyFreeGift = *platform::DateTime::ParseIso8601("2024-03-18T21:04:51.523+08:00");
    // 0.35 has no exact float form; widened to double it would print as 0.3499999940395355. The
    // round-trip test expects the short form.
    r.BgmVolume = 0.35f;
    r.AllowUserConsent = -1;
    r.SetMoney(48250);
    // Quotes need escaping in JSON and the other letters take several bytes in UTF-8, so both are
    // put to the test.
    r.SetPlayerName("Jäger \"Ōkami\"");
    r.DeepLinkUri = "trailscope://x?y=1";
    r.List_WeaponGot().Add(0);
    r.List_WeaponGot().Add(3);
    r.CompleteLevel = 2;
    return r;
}

TEST_F(IOHelperTest, FreshRecordSerialisesCompactlyInStoredOrder) {
    const SaveData& r = SaveData::GetDefaultSaveData();
    EXPECT_EQ(IOHelper::SerializeObject(r), DefaultJson(r));
}

TEST_F(IOHelperTest, EveryMemberRoundTripsThroughTheFile) {
    const SaveData& r = Filled();
    const std::string json = IOHelper::SerializeObject(r);
    // The comma in the searched text makes sure that no further digits follow 0.35.
    EXPECT_NE(json.find("\"BgmVolume\":0.35,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"time_log_list\":[{\"start\":1710766800,\"end\":1710767460}]"), std::string::npos);
    EXPECT_NE(json.find("\"gotDailyFreeGift\":\"2024-03-18T21:04:51.523+08:00\""), std::string::npos);
    EXPECT_NE(json.find("\"foodstype\":[2],\"foodscount\":[2]"), std::string::npos);

    ASSERT_TRUE(IOHelper::CreateDirectory(game::GameDefines::SAVEDATA_DIRECTORY()));
    std::string error;
    ASSERT_TRUE(IOHelper::SetData(SaveFile(), r, &error)) << error;
    auto text = *platform::File::ReadAllText(SaveFile());
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);  // Base64 only: no line end, no byte-order mark
    // Collects the names of members the file did not supply; a file just written from a full
    // record must leave it empty.
    std::vector<std::string> missing;
    auto back = IOHelper::GetData<SaveData>(SaveFile(), &missing);
    ASSERT_TRUE(back);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(IOHelper::SerializeObject(*back), json);
}

TEST_F(IOHelperTest, OpensslCommandLineDecryptsTheFileToExactlyTheJson) {
    const SaveData& r = Filled();
    ASSERT_TRUE(IOHelper::CreateDirectory(game::GameDefines::SAVEDATA_DIRECTORY()));
    ASSERT_TRUE(IOHelper::SetData(SaveFile(), r));
    int status = -1;
    // Decrypts with an outside tool, so a mistake made alike in IOHelper's encryption and
    // decryption cannot cancel out. ECB takes no IV and -K takes the raw key in hex. The -A option
    // is needed because the Base64 text is one long line. openssl strips the standard padding
    // itself, so what remains must equal the JSON exactly.
    std::string plain =
        savetest::Run("openssl enc -d -aes-256-ecb -K " + savetest::ToHex(savetest::kTestKey) +
                          " -base64 -A -in '" + SaveFile() + "'",
                      &status);
    ASSERT_EQ(status, 0) << "openssl failed";
    EXPECT_EQ(plain, IOHelper::SerializeObject(r));
}

TEST_F(IOHelperTest, PlainJsonIsReadWithoutDecryption) {
    auto json = *platform::File::ReadAllText(savetest::kFixtures + "/old-1.15.json");
    auto r = IOHelper::DeserializeObject<SaveData>(json);
    std::filesystem::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
    ASSERT_TRUE(platform::File::WriteAllTextAtomic(SaveFile(), json));
    auto fromFile = IOHelper::GetData<SaveData>(SaveFile());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(IOHelper::SerializeObject(*fromFile), IOHelper::SerializeObject(*r));
    // A fixed value from the fixture, so the comparison above cannot pass merely because both
    // records came out empty.
    EXPECT_EQ(fromFile->Money(), 48250);
}

TEST_F(IOHelperTest, UnknownMembersAreIgnoredAndMissingOnesKeepZeroValues) {
    std::vector<std::string> missing;
    // A null counts as missing, just like an absent member. Missing members get zero values and
    // not those of a new game: language becomes 0 where a fresh record has 10, and the date
    // becomes year 1, not 2020. A whole number is accepted for a float member.
    auto r = IOHelper::DeserializeObject<SaveData>(
        R"({"Money":12,"futureFeature":{"a":[1,2]},"PlayerName":null,"OnlineTimeLog":{"time_log_list":[]},)"
        R"("zz":true,"BgmVolume":1})",
        &missing);
    EXPECT_EQ(r->Money(), 12);
    EXPECT_EQ(r->PlayerName(), "");
    EXPECT_EQ(r->language, 0);
    EXPECT_EQ(r->BgmVolume, 1.0f);
    EXPECT_EQ(r->gotDailyFreeGift.ToIso8601(), "0001-01-01T00:00:00");
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "PlayerName"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "foodscount"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "Money"), 0);
}

TEST_F(IOHelperTest, MalformedRecordsSayWhatIsWrongWhere) {
    // The second text is a fragment the message must contain. For nested data it is the full path
    // with positions from 0, so the "x" in [3,"x"] is reported at [1].
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"Money":"lots"})", "Money"},
        {R"({"Money":1.5})", "Money"},
        {R"({"list_LevelStarCount_count":[3,"x"]})", "list_LevelStarCount_count[1]"},
        {R"({"gotDailyFreeGift":"yesterday"})", "gotDailyFreeGift"},
        {R"({"OnlineTimeLog":{"time_log_list":[{"start":"a"}]}})", "OnlineTimeLog.time_log_list[0].start"},
        {R"({"MuteBgm":1})", "MuteBgm"},
        {R"([1,2])", "object"},
        {R"({"Money":)", "JSON"},
    };
    for (const auto& c : cases) {
        try {
            IOHelper::DeserializeObject<SaveData>(c.json);
            // Reached only when the bad record was accepted; it marks the failure without ending
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const SaveFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(IOHelperTest, TheKeyIsASettingThatIsCheckedAndNeverShown) {
    const std::string json = IOHelper::SerializeObject(SaveData::GetDefaultSaveData());
    // Here the key is passed in directly, so the active key plays no part.
    const std::string withTestKey = IOHelper::RijndaelEncrypt(json, savetest::kTestKey);
    EXPECT_EQ(IOHelper::RijndaelDecrypt(withTestKey, savetest::kTestKey), json);

    std::string error;
    EXPECT_FALSE(IOHelper::SetKey("too-short-secret", &error));
    EXPECT_EQ(error.find("too-short-secret"), std::string::npos);
    // 31 letters and a line end make 32 characters, the length AES-256 needs, so this key is
    // refused for its content and not for its length.
    EXPECT_FALSE(IOHelper::SetKey(std::string(31, 'k') + "\n"));

    // A file written with the build's key does not read with another one, and no message shows a key.
    platform::LogCapture cap;
    // The file must be written under one key and read under another, hence the reset before
    // SetData and the SetKey after it. The log capture is opened earlier so that messages from all
    // these steps are searched.
    IOHelper::ResetKey();
    ASSERT_TRUE(IOHelper::CreateDirectory(game::GameDefines::SAVEDATA_DIRECTORY()));
    ASSERT_TRUE(IOHelper::SetData(SaveFile(), SaveData::Instance()));
    ASSERT_TRUE(IOHelper::SetKey(savetest::kTestKey));
    try {
        IOHelper::GetData<SaveData>(SaveFile());
        ADD_FAILURE() << "read with the wrong key";
    } catch (const SaveFileError& e) {
        EXPECT_EQ(std::string(e.what()).find(savetest::kTestKey), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find(TRAILSCOPE_SAVE_KEY), std::string::npos);
    }
    for (const auto& line : cap.Lines()) {
        EXPECT_EQ(line.text.find(savetest::kTestKey), std::string::npos);
        EXPECT_EQ(line.text.find(TRAILSCOPE_SAVE_KEY), std::string::npos);
    }
}

TEST_F(IOHelperTest, EmptyFileIsNoRecordAndMissingFileIsAnError) {
    std::filesystem::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
    // Opening the stream is enough to create the file, with no bytes in it.
    std::ofstream(SaveFile()).flush();
    // Null means there is no record yet, which callers can tell apart from the exception for a
    // file that is absent or unreadable.
    EXPECT_EQ(IOHelper::GetData<SaveData>(SaveFile()), nullptr);
    std::filesystem::remove(SaveFile());
    EXPECT_THROW(IOHelper::GetData<SaveData>(SaveFile()), SaveFileError);
}

}  // namespace
