#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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
