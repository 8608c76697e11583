#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/io/File.h"
#include "support/SaveTestSupport.h"

using game::IOHelper;
using game::SaveData;

namespace {

class HeadlessSaveTest : public savetest::SaveFolderTest {
protected:
    nlohmann::json RunGame(const std::string& args = "") {
        int status = -1;
        std::string out =
            savetest::Run(std::string("'") + TRAILSCOPE_BINARY + "' --headless --seconds 0.5 --data-dir '" +
                              dir + "' " + args + " 2>/dev/null",
                          &status);
        EXPECT_EQ(status, 0) << out;
        auto nl = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
        std::string last = nl == std::string::npos ? out : out.substr(nl + 1);
        return nlohmann::json::parse(last, nullptr, false);
    }
    // The stored record apart from the online-time bookkeeping, which a run may advance.
    std::string StoredRecord() {
        IOHelper::ResetKey();  // the game runs with the build's key
        auto r = IOHelper::GetData<SaveData>(SaveFile());
        EXPECT_TRUE(r);
        if (!r) return {};
        r->OnlineTimeLog = {};
        return IOHelper::SerializeObject(*r);
    }
};

TEST_F(HeadlessSaveTest, FirstRunCreatesTheSaveAndASecondRunKeepsIt) {
    nlohmann::json first = RunGame();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["saveFile"], SaveFile());
    EXPECT_EQ(first["money"], 3000);
    const std::string text = platform::File::ReadAllText(SaveFile()).value_or("");
    EXPECT_EQ(text.find("OnlineTimeLog"), std::string::npos);  // stored encrypted
    const std::string record = StoredRecord();
    EXPECT_NE(record.find("\"Money\":3000"), std::string::npos);

    nlohmann::json second = RunGame();
    EXPECT_EQ(second["money"], 3000);
    EXPECT_EQ(StoredRecord(), record);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The weapon table loses its last ten rows (cut at a row end): the weapons bought from them stay
// in the save through starts and quits, out of play, and come back once the table is mended.
TEST_F(HeadlessSaveTest, AWeaponTableCutShortKeepsBoughtWeaponsInTheSaveUntilItIsMended) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(dir) / "assets";
    fs::copy(TRAILSCOPE_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const fs::path table = assets / "Datas/WeaponData.csv";
    const std::string full = ReadText(table);
    size_t cut = 0;
    for (int line = 0; line < 11; ++line) cut = full.find('\n', cut) + 1;  // the header and 10 rows
    std::ofstream(table, std::ios::binary | std::ios::trunc) << full.substr(0, cut);

    SaveData bought;
    bought.SetMoney(5000);
    for (int id : {0, 3, 15, 19}) bought.List_WeaponGot().Add(id);
    bought.nowSelectWeapon = 19;
    bought.CompleteLevel = 4;
    fs::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
    IOHelper::ResetKey();  // the game runs with the build's key
    ASSERT_TRUE(IOHelper::SetData(SaveFile(), bought));

    const std::string args = "--assets-dir '" + assets.string() + "'";
    for (int start = 0; start < 2; ++start) {
        nlohmann::json run = RunGame(args);
        ASSERT_TRUE(run.is_object());
        EXPECT_EQ(run["weapons"], nlohmann::json::array({0, 3})) << "start " << start;
        EXPECT_EQ(run["selectedWeapon"], 0) << "start " << start;
        EXPECT_EQ(run["money"], 5000);
        const std::string record = StoredRecord();
        EXPECT_NE(record.find("\"List_WeaponGot\":[0,3,15,19]"), std::string::npos) << record;
        EXPECT_NE(record.find("\"nowSelectWeapon\":19"), std::string::npos) << record;
    }
    const std::string log = ReadText(fs::path(dir) / "trailscope.log");
    EXPECT_EQ(Occurrences(log, "List_WeaponGot holds weapons 15, 19 and nowSelectWeapon is 19"), 2)
        << "one warning a start:\n"
        << log;
    for (const auto& e : fs::directory_iterator(game::GameDefines::SAVEDATA_DIRECTORY()))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << "nothing was dropped";

    std::ofstream(table, std::ios::binary | std::ios::trunc) << full;
    nlohmann::json mended = RunGame(args);
    EXPECT_EQ(mended["weapons"], nlohmann::json::array({0, 3, 15, 19}));
    EXPECT_EQ(mended["selectedWeapon"], 19);
    EXPECT_EQ(Occurrences(ReadText(fs::path(dir) / "trailscope.log"), "which the weapon table does not know"),
              2);
}

}  // namespace

namespace {

// One line of an strace log: the call's name, its first quoted argument and its result.
struct Call {
    std::string name, path, rest;
    long result = -1;
};

std::vector<Call> ReadTrace(const std::string& file) {
    std::vector<Call> calls;
    std::map<std::string, std::string> pending;  // pid -> the start of an unfinished call
    std::istringstream in(platform::File::ReadAllText(file).value_or(""));
    for (std::string line; std::getline(in, line);) {
        const auto sp = line.find(' ');
        if (sp == std::string::npos) continue;
        const std::string pid = line.substr(0, sp);
        std::string body = line.substr(line.find_first_not_of(' ', sp));
        if (auto u = body.find(" <unfinished ...>"); u != std::string::npos) {
            pending[pid] = body.substr(0, u);
            continue;
        }
        if (body.rfind("<... ", 0) == 0) {
            const auto r = body.find("resumed>");
            if (r == std::string::npos || !pending.count(pid)) continue;
            body = pending[pid] + body.substr(r + 8);
            pending.erase(pid);
        }
        const auto paren = body.find('(');
        const auto eq = body.rfind(" = ");
        if (paren == std::string::npos || eq == std::string::npos) continue;
        Call c;
        c.name = body.substr(0, paren);
        c.rest = body.substr(paren + 1, eq - paren - 1);
        c.result = std::strtol(body.c_str() + eq + 3, nullptr, 10);
        if (auto q = c.rest.find('"'); q != std::string::npos)
            c.path = c.rest.substr(q + 1, c.rest.find('"', q + 1) - q - 1);
        else if (c.name == "fsync")
            c.path = std::to_string(std::strtol(c.rest.c_str(), nullptr, 10));  // the descriptor
        calls.push_back(c);
    }
    return calls;
}

}  // namespace

// Under a strict power-loss model a new folder is only there after a power cut once its entry in
// the parent folder has been flushed: a new player's data folder and its Data/ folder are each
// flushed into their parent before the first save lands in them.
TEST_F(HeadlessSaveTest, EveryNewFolderIsFlushedIntoItsParentBeforeAFileLandsInIt) {
    if (savetest::Run("command -v strace").empty()) GTEST_SKIP() << "strace is not installed";
    const std::string data = dir + "/fresh", trace = dir + "/trace.txt";
    int status = -1;
    savetest::Run(
        "strace -f -qq -o '" + trace + "' -e trace=mkdir,mkdirat,openat,fsync,rename,renameat,renameat2 '" +
            TRAILSCOPE_BINARY + "' --headless --seconds 0.3 --data-dir '" + data + "' >/dev/null 2>&1",
        &status);
    const std::vector<Call> calls = ReadTrace(trace);
    if (status != 0 || calls.empty())
        GTEST_SKIP() << "strace cannot follow the game here (status " << status << ")";

    std::map<std::string, std::string> fds;       // descriptor -> path opened
    std::map<std::string, bool> flushedInParent;  // folder made -> its parent flushed since
    std::set<std::string> made;
    auto parentOf = [](const std::string& p) { return p.substr(0, p.find_last_of('/')); };
    int filesChecked = 0;
    for (const Call& c : calls) {
        if ((c.name == "mkdir" || c.name == "mkdirat") && c.result == 0) {
            made.insert(c.path);
            flushedInParent[c.path] = false;
        } else if (c.name == "openat" && c.result >= 0) {
            fds[std::to_string(c.result)] = c.path;
            if (c.rest.find("O_CREAT") != std::string::npos && made.count(parentOf(c.path))) {
                ++filesChecked;
                EXPECT_TRUE(flushedInParent[parentOf(c.path)])
                    << c.path << " was created before its new folder was flushed into "
                    << parentOf(parentOf(c.path));
            }
        } else if (c.name == "fsync" && c.result == 0 && fds.count(c.path)) {
            for (auto& [folder, flushed] : flushedInParent)
                if (parentOf(folder) == fds[c.path]) flushed = true;
        }
    }
    EXPECT_TRUE(made.count(data)) << "the run made the data folder";
    EXPECT_TRUE(made.count(data + "/Data")) << "the run made the save folder";
    EXPECT_GT(filesChecked, 0);
    for (const auto& [folder, flushed] : flushedInParent) EXPECT_TRUE(flushed) << folder;
}

// A save file that cannot be read is kept aside, and the player is told so once, on screen, in
// the words of the texts table: the next start, on the new record, says nothing.
TEST_F(HeadlessSaveTest, ADamagedSaveIsKeptAsideAndThePlayerIsToldOnce) {
    std::filesystem::create_directories(dir + "/Data");
    ASSERT_TRUE(platform::File::WriteAllTextAtomic(SaveFile(), "not a save at all"));
    const std::string told =
        "tip: Your saved game could not be read. It was kept aside and a new game has begun.";
    auto toldTimes = [&] {
        std::istringstream log(platform::File::ReadAllText(dir + "/trailscope.log").value_or(""));
        int n = 0;
        for (std::string line; std::getline(log, line);) n += line.find(told) != std::string::npos;
        return n;
    };
    for (int run = 0; run < 2; ++run) {
        int status = -1;
        savetest::Run(std::string("'") + TRAILSCOPE_BINARY + "' --headless --seconds 3 --data-dir '" + dir +
                          "' >/dev/null 2>&1",
                      &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(toldTimes(), 1) << "after run " << run + 1;
    }
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/Data"))
        if (e.path().filename().string().rfind("Save.damaged-", 0) == 0)
            kept += platform::File::ReadAllText(e.path().string()).value_or("") == "not a save at all";
    EXPECT_EQ(kept, 1) << "the damaged file, as it was";
}
