#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "platform/io/File.h"
#include "platform/log/Log.h"
#include "support/SaveTestSupport.h"

using game::IOHelper;
using game::SaveData;
using game::SaveData2;
using game::SaveManager;

namespace {

class SaveCrashTest : public savetest::SaveFolderTest {};

// Changes the record so each save differs in size and content, then saves, for ever. The writes
// happen on the save worker while this loop goes on queueing newer records.
[[noreturn]] void SaveForever(int start) {
    platform::Log::SetEnabled(false);
    SaveData& r = SaveData::Instance();
    SaveData2& v = SaveData2::Instance();
    for (int i = start;; ++i) {
        r.SetMoney(i);
        r.SetPlayerName("P" + std::to_string(i));
        v.SetLevelStarCount(i % 200, i % 4);
        r.OnlineTimeLog.time_log_list.assign(static_cast<size_t>(i % 50), {{"start", i}, {"end", i + 1}});
        if (!SaveManager::Save()) _exit(3);
    }
}

// A process killed at any moment of a save leaves one complete record: the one before or the
// one after.
TEST_F(SaveCrashTest, KillsAtRandomMomentsNeverLeaveATornFile) {
    constexpr int kKills = 1000;
    ASSERT_TRUE(IOHelper::CreateDirectory(game::GameDefines::SAVEDATA_DIRECTORY()));
    SaveData::GetDefaultSaveData().SetMoney(0);
    SaveData::Instance().SetPlayerName("P0");
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Flush());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(100, 4000);
    int lastMoney = 0;
    int progressed = 0;
    int midWrite = 0;  // kills that left a temporary behind: the save was under way
    for (int k = 0; k < kKills; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveForever(lastMoney + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;
        if (platform::File::IsPresent(platform::File::TempPathFor(SaveFile()))) ++midWrite;

        std::unique_ptr<SaveData> r;
        try {
            r = IOHelper::GetData<SaveData>(SaveFile());
        } catch (const std::exception& e) {
            FAIL() << "kill " << k << ": " << e.what();
        }
        ASSERT_TRUE(r) << "kill " << k << ": empty file";
        ASSERT_EQ(r->PlayerName(), "P" + std::to_string(r->Money())) << "kill " << k << ": mixed record";
        ASSERT_GE(r->Money(), lastMoney);
        if (r->Money() > lastMoney) ++progressed;
        lastMoney = r->Money();
    }
    std::cout << "[ crash ] " << kKills << " kills, " << progressed << " advanced the file, " << midWrite
              << " landed mid-write, " << lastMoney << " saves in all\n";
    RecordProperty("kills", kKills);
    RecordProperty("midWrite", midWrite);
    // The kills must have met the writer at work, or the test proved nothing. How often depends on
    // how busy the machine is (each save syncs to disk), so only some of each are required.
    EXPECT_GT(progressed, 0);
    EXPECT_GT(midWrite, 0);
}

}  // namespace
