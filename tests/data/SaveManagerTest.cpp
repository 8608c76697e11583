/*
 * Runs the save manager against real files: a record is loaded or created, changed in memory,
 * written at a save moment such as a focus change or quit, and read back from disk. Writes are
 * queued for a worker, so a test must flush before it looks at the file, and the helpers OnDisk
 * and Text do that. Resetting the engine and then the save state plays the part of a new process.
 * Fixtures and edited JSON lead through the load paths: a direct read, conversion of an older
 * form, dropping of unsound pairs, and a fresh start with the unreadable file kept aside.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "platform/io/File.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "support/SaveTestSupport.h"

using game::IOHelper;
using game::SaveData;
using game::SaveManager;
namespace fs = std::filesystem;

namespace {

class SaveManagerTest : public savetest::SaveFolderTest {
protected:
    // The engine is reset first, so that the manager made by StartManager is dealt with while the
    // fixture's folder and save state are still in place.
    void TearDown() override {
        platform::Engine::Instance().Reset();
        SaveFolderTest::TearDown();
    }
    // What the start-up scene does: the manager lives in the persistent scene.
    SaveManager* StartManager() {
        // Adding the component is all a test has to do: the record is loaded or created as part of
        // it, and the manager then answers the engine's focus and quit messages.
        auto* go = platform::GameObject::CreateIn(platform::SceneManager::PersistentScene(), "SaveManager");
        return go->AddComponent<SaveManager>();
    }
    // The record as a later run would see it.
    // (Both wait for the save worker first.)
    std::unique_ptr<SaveData> OnDisk() {
        // The result of the flush is not looked at, because some tests want the file as it stands
        // after a write that failed.
        SaveManager::Flush();
        return IOHelper::GetData<SaveData>(SaveFile());
    }
    std::string Text() {
        SaveManager::Flush();
        // A file that cannot be read gives a visible text instead of an empty one, so a failed
        // comparison shows what happened.
        return platform::File::ReadAllText(SaveFile()).value_or("<missing>");
    }
    int CountLines(const platform::LogCapture& cap, const std::string& text) {
        int n = 0;
        // Counts lines equal to the whole text, each comparison adding 0 or 1, so a message logged
        // twice is noticed.
        for (const auto& l : cap.Lines()) n += l.text == text;
        return n;
    }
};

TEST_F(SaveManagerTest, FirstStartWritesTheNewPlayerAndALaterRunReadsItBack) {
    platform::LogCapture cap;
    StartManager();
    EXPECT_TRUE(cap.Contains(game::GameDefines::SAVEDATA_DIRECTORY()));
    ASSERT_TRUE(SaveManager::Flush());
    ASSERT_TRUE(platform::File::Exists(SaveFile()));
    const std::string text = Text();
    // Member names are readable only in plain JSON, so a missing "OnlineTimeLog" marks the
    // encrypted form. Other tests here use the same sign.
    EXPECT_EQ(text.find("OnlineTimeLog"), std::string::npos);  // the encrypted form
    EXPECT_EQ(IOHelper::RijndaelDecrypt(text, savetest::kTestKey),
              IOHelper::SerializeObject(SaveData::Instance()));
    EXPECT_EQ(OnDisk()->Money(), 3000);

    const std::string first = IOHelper::SerializeObject(SaveData::Instance());
    // Plays a restart: the engine and the record in memory go, the file stays. The random player
    // name makes the comparison below meaningful, since a newly created record would most likely
    // differ.
    platform::Engine::Instance().Reset();
    ResetAll();
    StartManager();  // the file exists: nothing is written on creation
    EXPECT_EQ(IOHelper::SerializeObject(SaveData::Instance()), first);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(cap.Count(platform::LogLevel::Error), 0);
}

TEST_F(SaveManagerTest, TheRecordIsWrittenAtFocusChangesAndQuitOnly) {
    StartManager();
    SaveData::Instance().SetMoney(1234);
    EXPECT_EQ(OnDisk()->Money(), 3000);  // changes live in memory until a save moment
    // Losing and regaining focus both save, so each direction gets its own amount to tell the
    // writes apart.
    platform::Engine::Instance().SendApplicationFocus(false);
    EXPECT_EQ(OnDisk()->Money(), 1234);
    SaveData::Instance().SetMoney(99);
    platform::Engine::Instance().SendApplicationFocus(true);
    EXPECT_EQ(OnDisk()->Money(), 99);
    SaveData::Instance().SetMoney(5);
    platform::Engine::Instance().SendApplicationQuit();
    EXPECT_EQ(OnDisk()->Money(), 5);

    // With this flag set, Save still reports success but leaves the file alone: 6 stays in memory
    // while the disk keeps 5.
    SaveManager::donsave = true;
    SaveData::Instance().SetMoney(6);
    EXPECT_TRUE(SaveManager::Save());
    EXPECT_EQ(OnDisk()->Money(), 5);
}

TEST_F(SaveManagerTest, AFailedWriteKeepsBothRecordsAndTheNextMomentRetries) {
    StartManager();
    const std::string before = Text();
    // A directory at the temporary path makes opening it for writing fail, before the real save
    // file is touched.
    fs::create_directory(platform::File::TempPathFor(SaveFile()));  // no room for the temporary
    SaveData::Instance().SetMoney(777);
    {
        platform::LogCapture cap;
        EXPECT_TRUE(SaveManager::Save());  // queued; the worker finds it cannot write
        // Save only tells whether the record was queued. The failed write shows up in the result
        // of Flush and in one logged error that names the path.
        EXPECT_FALSE(SaveManager::Flush());
        EXPECT_EQ(cap.Count(platform::LogLevel::Error), 1);
        EXPECT_TRUE(cap.Contains(platform::File::TempPathFor(SaveFile())));
    }
    // The old record survives because new content goes to the temporary first, and the amount in
    // memory survives because a failed write does not roll it back.
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(SaveData::Instance().Money(), 777);
    fs::remove(platform::File::TempPathFor(SaveFile()));
    // Nothing asks for a retry. An ordinary save moment is enough once the path is free.
    platform::Engine::Instance().SendApplicationFocus(true);
    EXPECT_EQ(OnDisk()->Money(), 777);
}

// A FIFO in place of the temporary holds the write until something reads it, as a slow disk
// would: the save moment (here a focus change, inside a frame) must not wait for it.
TEST_F(SaveManagerTest, ASaveMomentDoesNotWaitForTheDisk) {
    StartManager();
    ASSERT_TRUE(SaveManager::Flush());
    // Opening a FIFO for writing blocks until a reader opens it, so the worker is held until the
    // thread below comes along.
    ASSERT_EQ(mkfifo(platform::File::TempPathFor(SaveFile()).c_str(), 0600), 0);
    std::atomic<bool> diskReady{false};
    std::thread disk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set before the open that releases the writer. If the focus change waited for the worker,
        // it could not return before this flag was true.
        diskReady = true;
        int fd = ::open(platform::File::TempPathFor(SaveFile()).c_str(), O_RDONLY);
        char buf[256];
        // Drains the FIFO until the writer closes its end; a reader that stopped early could leave
        // the worker blocked on a full pipe.
        while (::read(fd, buf, sizeof buf) > 0) {
        }
        ::close(fd);
    });
    SaveData::Instance().SetMoney(4321);
    platform::Engine::Instance().SendApplicationFocus(false);
    EXPECT_FALSE(diskReady) << "the save moment waited for the disk";
    disk.join();
    SaveManager::Flush();  // the write into the FIFO fails (it cannot be synced)
    SaveData::Instance().SetMoney(4322);
    platform::Engine::Instance().SendApplicationQuit();  // quitting waits for the write
    // Reads the file directly, not through OnDisk, whose flush would hide a quit that returned
    // before the write was done.
    EXPECT_EQ(IOHelper::GetData<SaveData>(SaveFile())->Money(), 4322);
}

TEST_F(SaveManagerTest, PreviousVersionFileLoadsWithEveryMember) {
    InstallFixture("old-1.15.save");
    platform::LogCapture cap;
    StartManager();
    const SaveData& r = SaveData::Instance();
    // The two messages tell the load paths apart. Here the normal reader accepts the older file
    // and only the first may appear, once.
    EXPECT_EQ(CountLines(cap, "更新旧的数据格式1"), 1);
    EXPECT_EQ(CountLines(cap, "更新旧的数据格式2"), 0);
    EXPECT_EQ(r.Money(), 48250);
    EXPECT_EQ(r.PlayerName(), "Player173920");
    EXPECT_EQ(r.Country(), 12);
    EXPECT_EQ(r.NowRank(), 97);
    EXPECT_EQ(r.totalRank, 173925);
    EXPECT_TRUE(r.MuteBgm);
    EXPECT_FLOAT_EQ(r.BgmVolume, 0.35f);
    EXPECT_FLOAT_EQ(r.SensitivityVolume, 0.6f);
    EXPECT_EQ(r.ResolutionVolume, 1);
    EXPECT_EQ(r.language, 6);
    EXPECT_EQ(r.List_WeaponGot().items(), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(r.CompleteLevel, 14);
    EXPECT_EQ(r.nowSelectWeapon, 3);
    EXPECT_EQ(r.lastTotalStar, 36);
    EXPECT_EQ(r.gotDailyFreeGift.ToIso8601(), "2024-03-18T21:04:51.523+08:00");
    EXPECT_EQ(r.DeepLinkUri, "trailscope://reward?coins=500");
    EXPECT_EQ(r.OnlineTimeLog.time_log_list.size(), 2u);
    EXPECT_EQ(r.OnlineTimeLog.time_log_list[1].at("end"), 1710767891);
    EXPECT_EQ(game::SaveData2::Instance().List_LevelStarCount().at(14), 3);
    EXPECT_EQ(game::SaveData2::Instance().List_TrophyGet().at(5), true);
    EXPECT_EQ(game::SaveData2::Instance().Trophytime().at(5), 1320);
    // The last three expectations cover members the older file has no values for: they come out as
    // empty lists and 0, not as a load error.
    EXPECT_TRUE(r.foodstype.empty());
    EXPECT_TRUE(r.foodscount.empty());
    EXPECT_EQ(r.AllowUserConsent, 0);

    ASSERT_TRUE(SaveManager::Save());  // written back in the current version's form
    const std::string json = IOHelper::RijndaelDecrypt(Text(), savetest::kTestKey);
    // Empty lists are written out too, so the file now holds the members it lacked.
    EXPECT_NE(json.find("\"foodstype\":[],\"foodscount\":[]"), std::string::npos);
    EXPECT_NE(json.find("\"AllowUserConsent\":0"), std::string::npos);
}

TEST_F(SaveManagerTest, PlainJsonLoadsAndIsWrittenBackEncrypted) {
    InstallFixture("old-1.15.json");
    StartManager();
    EXPECT_EQ(SaveData::Instance().Money(), 48250);
    EXPECT_NE(Text().find("OnlineTimeLog"), std::string::npos);  // untouched until a save moment
    platform::Engine::Instance().SendApplicationFocus(false);
    EXPECT_EQ(Text().find("OnlineTimeLog"), std::string::npos);
    EXPECT_EQ(OnDisk()->PlayerName(), "Player173920");
}

TEST_F(SaveManagerTest, ARecordTheCurrentReaderRefusesIsConvertedAndSavedAtOnce) {
    InstallFixture("food-names.json");
    platform::LogCapture cap;
    // No manager is started: asking for the record is enough to run the conversion and queue the
    // save that follows it.
    const SaveData& r = SaveData::Instance();
    EXPECT_EQ(CountLines(cap, "更新旧的数据格式2"), 1);
    EXPECT_EQ(CountLines(cap, "更新旧的数据格式1"), 0);
    EXPECT_EQ(r.Money(), 48250);
    EXPECT_EQ(r.List_WeaponGot().items(), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(r.AllowUserConsent, 0);
    // The food entries are not carried over by this conversion, while money, weapons and the 14
    // star counts are.
    EXPECT_TRUE(r.foodstype.empty());
    EXPECT_EQ(r.list_LevelStarCount_count.size(), 14u);
    // Saved right away, encrypted, and the converted record now reads on the first path.
    EXPECT_EQ(Text().find("OnlineTimeLog"), std::string::npos);
    EXPECT_EQ(OnDisk()->Money(), 48250);
}

TEST_F(SaveManagerTest, AFileThatFailsBothReadersIsKeptAsideAndANewRecordStarts) {
    for (const char* fixture : {"torn.save", "garbage.save", "other-key.save", ""}) {
        SCOPED_TRACE(fixture);
        // Each round needs an empty memory as well as an empty folder; otherwise the record of the
        // round before would be returned and the damaged file never read.
        ResetAll();
        fs::remove_all(game::GameDefines::SAVEDATA_DIRECTORY());
        if (*fixture) {
            InstallFixture(fixture);
        } else {
            fs::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
            // Opening the stream creates a file of zero length, which has to be treated as damaged
            // and not as a missing save.
            std::ofstream(SaveFile()).flush();
        }
        // Taken before the record is requested, because loading moves this content aside and puts
        // a new record in its place.
        const std::string damaged = Text();
        platform::LogCapture cap;
        EXPECT_EQ(SaveData::Instance().Money(), 3000);

        std::string aside;
        for (const auto& e : fs::directory_iterator(game::GameDefines::SAVEDATA_DIRECTORY()))
            if (e.path().filename().string().starts_with("Save.damaged-")) aside = e.path().string();
        ASSERT_FALSE(aside.empty());
        // The name ends in eight digits, T, six digits and Z, as in Save.damaged-20240102T030405Z.
        EXPECT_TRUE(std::regex_match(aside, std::regex(".*/Save\\.damaged-\\d{8}T\\d{6}Z"))) << aside;
        EXPECT_EQ(platform::File::ReadAllText(aside), damaged);
        ASSERT_EQ(cap.Count(platform::LogLevel::Error), 1);
        EXPECT_TRUE(cap.Contains(SaveFile() + " cannot be read"));
        EXPECT_TRUE(cap.Contains("kept it as " + aside));
        // Neither conversion message may appear, since no old record was converted.
        EXPECT_FALSE(cap.Contains("更新旧的数据格式"));
        // The new record is on disk already.
        EXPECT_EQ(OnDisk()->PlayerName(), SaveData::Instance().PlayerName());
    }
}

TEST_F(SaveManagerTest, DeveloperResetLeavesNoFileAndTheNextStartBeginsAgain) {
    StartManager();
    SaveData::Instance().SetMoney(10);
    SaveManager::DeveloperReset();
    // Quitting normally saves. The file must stay absent, so the reset also has to keep later save
    // moments from writing the record back.
    platform::Engine::Instance().SendApplicationQuit();
    EXPECT_FALSE(platform::File::IsPresent(SaveFile()));

    platform::Engine::Instance().Reset();
    ResetAll();  // a new process
    StartManager();
    EXPECT_EQ(OnDisk()->Money(), 3000);
}

TEST_F(SaveManagerTest, WithoutAFileTheRecordStartsInMemoryAndAManagerKeepsIt) {
    SaveData::Instance().SetMoney(42);  // touched before the manager exists
    EXPECT_FALSE(platform::File::IsPresent(SaveFile()));
    StartManager();
    // The manager writes the record it finds in memory. An amount of 3000 would mean it had
    // replaced that record with a new one.
    EXPECT_EQ(OnDisk()->Money(), 42);
}

}  // namespace

namespace {

// A file whose paired lists do not pair up loads what is sound: money and progress stay, the
// map views work, the file as it was is kept aside and one warning says what was dropped.
TEST_F(SaveManagerTest, UnsoundPairsAreDroppedAndTheRestLoads) {
    using nlohmann::json;
    // One kind of damage: edit spoils the JSON of an otherwise sound record, dropped is the text
    // the warning must contain, and stars and foods are what the views must hold afterwards.
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        const char* dropped;  // part of the warning
        std::map<int, int> stars;
        std::map<game::MyEnemyData::Food, int> foods;
    } cases[] = {
        {"star levels longer than their counts",
         [](json& j) {
             // Level 3 has no count, so only it goes: levels 1 and 2 keep 3 and 2 stars.
             j["list_LevelStarCount_levelid"] = {1, 2, 3};
             j["list_LevelStarCount_count"] = {3, 2};
         },
         "1 unpaired entries of list_LevelStarCount_levelid",
         {{1, 3}, {2, 2}},
         {}},
        {"a repeated level key",
         [](json& j) {
             // The first entry of a repeated key wins: level 1 keeps 3 stars, and the later 1 at
             // index 2 is dropped.
             j["list_LevelStarCount_levelid"] = {1, 2, 1};
             j["list_LevelStarCount_count"] = {3, 2, 1};
         },
         "list_LevelStarCount_levelid[2] = 1, a repeat",
         {{1, 3}, {2, 2}},
         {}},
        {"food kinds without counts",
         [](json& j) {
             j["foodstype"] = {0, 2};
             j["foodscount"] = json::array();
         },
         "2 unpaired entries of foodstype",
         {},
         {}},
        {"a food kind that is not one of the three",
         [](json& j) {
             // Kind 1 keeps its count of 4, while 7 and -1 go together with their counts 5 and 6.
             // Both share one warning.
             j["foodstype"] = {1, 7, -1};
             j["foodscount"] = {4, 5, 6};
         },
         "foodstype[1] = 7, not a known kind",
         {},
         {{game::MyEnemyData::Food::can_vegetables, 4}}},
        {"trophy flags without trophies",
         [](json& j) {
             // The surplus can also be on the value side: a flag without a level id is dropped in
             // the same way.
             j["list_TrophyGet_levelid"] = json::array();
             j["list_TrophyGet_bool"] = {true};
         },
         "1 unpaired entries of list_TrophyGet_bool",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAll();
        fs::remove_all(game::GameDefines::SAVEDATA_DIRECTORY());
        fs::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
        json j = json::parse(IOHelper::SerializeObject(SaveData::GetDefaultSaveData()));
        j["Money"] = 123456;
        j["CompleteLevel"] = 17;
        c.edit(j);
        // The default record made for the JSON is still the shared one. It has to go, or the
        // manager would keep it and not read the file.
        SaveData::ResetInstance();
        const std::string text = j.dump();  // plain JSON, as an older build or a hand wrote it
        std::ofstream(SaveFile()) << text;

        platform::LogCapture cap;
        StartManager();
        EXPECT_EQ(SaveData::Instance().Money(), 123456);
        EXPECT_EQ(SaveData::Instance().CompleteLevel, 17);
        auto& views = game::SaveData2::Instance();  // threw on every use before
        EXPECT_EQ(views.List_LevelStarCount(), c.stars);
        EXPECT_EQ(views.Food(), c.foods);
        // Adding after the repair shows that the lists themselves were mended, not just the maps:
        // kind and count must still grow together.
        views.AddFoods(game::MyEnemyData::Food::can_fish);
        EXPECT_EQ(SaveData::Instance().foodstype.size(), SaveData::Instance().foodscount.size());

        ASSERT_EQ(cap.Count(platform::LogLevel::Warning), 1);
        EXPECT_TRUE(cap.Contains(c.dropped)) << cap.Lines().back().text;
        std::string aside;
        for (const auto& e : fs::directory_iterator(game::GameDefines::SAVEDATA_DIRECTORY()))
            if (e.path().filename().string().starts_with("Save.damaged-")) aside = e.path().string();
        ASSERT_FALSE(aside.empty());
        // The copy kept aside is the file exactly as written, with the dropped entries, so nothing
        // is lost for good.
        EXPECT_EQ(platform::File::ReadAllText(aside), text);
        // Removes this round's manager, so that the next round starts its own.
        platform::Engine::Instance().Reset();
    }
}

}  // namespace
