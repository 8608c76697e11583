// Runs the game binary headless and reads its summary line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int code;
    std::string out;  // stdout and stderr
};

RunResult Exec(const std::string& args) {
    std::string cmd = std::string(TRAILSCOPE_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

nlohmann::json LastJson(const std::string& out) {
    size_t start = out.rfind("\n{");
    start = start == std::string::npos ? out.find('{') : start + 1;
    return nlohmann::json::parse(out.substr(start, out.find('\n', start) - start));
}

std::string TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("trailscope-runner-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
}
}  // namespace

TEST(HeadlessRunner, OnlineRevenueAfterTenAndSixtyOnePointSevenSeconds) {
    std::string data = TempDir("rev");
    struct Case {
        const char* seconds;
        int revenue;
        int frames;
    };
    for (Case c : {Case{"10", 200, 600}, Case{"61.7", 260, 3702}}) {
        RunResult r = Exec(std::string("--headless --seconds ") + c.seconds + " --seed 3 --data-dir " + data);
        ASSERT_EQ(r.code, 0) << r.out;
        auto j = LastJson(r.out);
        EXPECT_EQ(j["onlineRevenue"], c.revenue) << c.seconds;
        EXPECT_EQ(j["frames"], c.frames);
        EXPECT_EQ(j["gameState"], "Menu");
        EXPECT_GE(j["tables"]["enemies"].get<int>(), 15);
        EXPECT_GE(j["tables"]["levels"].get<int>(), 36);
        EXPECT_TRUE(j.contains("nowLevel"));
        EXPECT_TRUE(j.contains("gameTime"));
    }
    fs::remove_all(data);
}

TEST(HeadlessRunner, BadInputEndsWithCodeTwoAndOneClearLine) {
    RunResult unknown = Exec("--headless --frobnicate");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.out.find("--frobnicate"), std::string::npos);
    RunResult badValue = Exec("--headless --seconds soon");
    EXPECT_EQ(badValue.code, 2);
    EXPECT_NE(badValue.out.find("--seconds"), std::string::npos);

    // A copy of the assets with one malformed enemy row.
    std::string assets = TempDir("assets");
    fs::copy(fs::path(TRAILSCOPE_TEST_FIXTURES).parent_path().parent_path() / "assets", assets,
             fs::copy_options::recursive);
    fs::path enemies = fs::path(assets) / "Datas" / "EnemyData.csv";
    std::ifstream in(enemies);
    std::string header, row, rest, line;
    std::getline(in, header);
    std::getline(in, row);
    while (std::getline(in, line)) rest += line + "\n";
    in.close();
    size_t comma = row.find(',');
    row = row.substr(0, comma) + ",x" + row.substr(row.find(',', comma + 1));
    std::ofstream(enemies) << header << "\n" << row << "\n" << rest;
    RunResult bad = Exec("--headless --seconds 1 --assets-dir " + assets + " --data-dir " + TempDir("bad"));
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("EnemyData"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("row 2"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("column 1"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find("terminate"), std::string::npos);

    // Put the enemy table back so that the missing table is the only fault.
    fs::copy_file(
        fs::path(TRAILSCOPE_TEST_FIXTURES).parent_path().parent_path() / "assets" / "Datas" / "EnemyData.csv",
        enemies, fs::copy_options::overwrite_existing);
    fs::remove(fs::path(assets) / "Datas" / "WeaponData.csv");
    RunResult missing =
        Exec("--headless --seconds 1 --assets-dir " + assets + " --data-dir " + TempDir("bad"));
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("WeaponData"), std::string::npos) << missing.out;

    // A level table with its header only: nothing to show or generate.
    fs::copy_file(fs::path(TRAILSCOPE_TEST_FIXTURES).parent_path().parent_path() / "assets" / "Datas" /
                      "WeaponData.csv",
                  fs::path(assets) / "Datas" / "WeaponData.csv");
    fs::path levels = fs::path(assets) / "Datas" / "ScendData.csv";
    std::ifstream lin(levels);
    std::string levelHeader;
    std::getline(lin, levelHeader);
    lin.close();
    std::ofstream(levels) << levelHeader << "\n";
    RunResult empty = Exec("--headless --seconds 1 --assets-dir " + assets + " --data-dir " + TempDir("bad"));
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.out.find("Datas/ScendData: the table holds no levels"), std::string::npos) << empty.out;
    fs::remove_all(assets);
}

TEST(HeadlessRunner, HelpListsEveryFlag) {
    RunResult r = Exec("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* flag :
         {"--headless", "--seconds", "--seed", "--level", "--data-dir", "--assets-dir", "--realtime",
          "--screenshot", "--frames", "--event-server", "--cross-server", "--deeplink", "--help"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(HeadlessRunner, LevelFlagLoadsTheLevelsScene) {
    std::string data = TempDir("level");
    RunResult r = Exec("--headless --seconds 1 --level 8 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = LastJson(r.out);
    EXPECT_EQ(j["scene"], "2");
    EXPECT_EQ(j["nowLevel"], 8);
    EXPECT_GT(j["navPolygons"].get<int>(), 0);
    EXPECT_GE(j["arcWalkable"].get<double>(), 0.95);
    EXPECT_EQ(Exec("--headless --level 0").code, 2);
    RunResult huge = Exec("--headless --seconds 1e308");
    EXPECT_EQ(huge.code, 2) << "a run too long to count in frames is refused, not run as 0 frames";
    EXPECT_NE(huge.out.find("--seconds"), std::string::npos) << huge.out;
    fs::remove_all(data);
}
