#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/GameDefines.h"
#include "data/IOHelper.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "data/SaveManager.h"
#include "platform/io/Paths.h"
#include "platform/math/Random.h"

namespace savetest {

// The key the fixtures under tests/fixtures/save were made with.
inline constexpr std::string_view kTestKey = "test-key-0123456789abcdefghijklm";
inline const std::string kFixtures = std::string(TRAILSCOPE_TEST_FIXTURES) + "/save";

inline std::string ToHex(std::string_view bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string Run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// Each test gets its own persistent data folder, the fixtures' key and no record in memory.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ts-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        savedDataPath = platform::Paths::PersistentDataPath();
        platform::Paths::SetPersistentDataPath(dir);
        ASSERT_TRUE(game::IOHelper::SetKey(kTestKey));
        ResetAll();
        platform::Random::Seed(20240318);
    }
    void TearDown() override {
        ResetAll();
        game::IOHelper::ResetKey();
        platform::Paths::SetPersistentDataPath(savedDataPath);
        std::filesystem::remove_all(dir);
    }
    static void ResetAll() {
        game::SaveData2::ResetInstance();
        game::SaveData::ResetInstance();
        game::SaveManager::ResetForTests();
    }
    std::string SaveFile() const { return game::GameDefines::SAVEDATA_FILENAME(); }
    // Puts a fixture in place as the save file.
    void InstallFixture(const std::string& name) {
        std::filesystem::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
        std::filesystem::copy_file(kFixtures + "/" + name, SaveFile(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::string dir;
    std::string savedDataPath;
};

}  // namespace savetest
