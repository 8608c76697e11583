// Runs the game binary headless and reads its summary line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include "support/WindowRun.h"

namespace fs = std::filesystem;

namespace {
// Runs the game binary as a child process and checks its exit code, its JSON summary and its
// messages. Exec goes through the shell and returns both output streams as one text, from which
// LastJson takes the summary and Lines counts a phrase. Successful runs must give code 0 and the
// expected summary values, refused ones code 2 and a message naming the input at fault. Faults are
// planted in asset copies made in temporary folders. The signal test starts its child with
// posix_spawn instead, since it needs the process id.
struct RunResult {
    int code;
    std::string out;  // stdout and stderr
};

// Runs the game with `args` (or, when `raw`, the command line as given), stdout and stderr together.
RunResult Exec(const std::string& args, bool raw = false) {
    // The command goes through a shell, so quotes inside `args` count. `raw` lets a caller put a
    // wrapper such as xvfb-run in front of the binary.
    std::string cmd = (raw ? args : std::string(TRAILSCOPE_BINARY) + " " + args) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // Called after the pipe has been read to its end, so the child cannot be stuck on a full pipe
    // while this waits. A child ended by a signal gives -1 below.
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Takes the last line that begins with a brace, since log lines may come before the summary. If no
// such line follows a line break, it starts at the first brace in the text. Without a brace substr
// throws, so callers check the exit code first. A summary with no line break after it is read to
// the end of the text.
nlohmann::json LastJson(const std::string& out) {
    size_t start = out.rfind("\n{");
    start = start == std::string::npos ? out.find('{') : start + 1;
    return nlohmann::json::parse(out.substr(start, out.find('\n', start) - start));
}

// Gives an empty folder at each call: a second call with the same name wipes what the first one
// left. The process id keeps test processes that run at the same time apart. Removing the folder
// afterwards is up to the caller.
std::string TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("trailscope-runner-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
}
}  // namespace

// The frame counts fix the rate at 60 a second: 10 s make 600 frames and 61.7 s make 3702. Both
// cases use one data folder, so the second run starts with the files the first one left there.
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

// Takes one assets copy through three faults in turn: a bad cell, a removed table and a table
// without rows. Each fault is mended before the next, because a leftover one could be reported in
// its place.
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
    // Replaces the second cell with x: a row 1,20,5 becomes 1,x,5. The header is row 1, so the
    // first data row is reported as row 2.
    row = row.substr(0, comma) + ",x" + row.substr(row.find(',', comma + 1));
    std::ofstream(enemies) << header << "\n" << row << "\n" << rest;
    RunResult bad = Exec("--headless --seconds 1 --assets-dir " + assets + " --data-dir " + TempDir("bad"));
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("EnemyData"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("row 2, column 2 (ATK)"), std::string::npos) << bad.out;
    // The C++ runtime prints this word when an exception is not caught, so its absence shows that
    // the fault was handled.
    EXPECT_EQ(bad.out.find("terminate"), std::string::npos);
    // The first and the last mention are at the same place, so there is exactly one.
    EXPECT_EQ(bad.out.find("EnemyData"), bad.out.rfind("EnemyData")) << "one line, not two:\n" << bad.out;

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
    // Opening the file for writing empties it, which leaves the header as its whole content.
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
          "--screenshot", "--frames", "--show-health-bars", "--check-assets", "--event-server",
          "--cross-server", "--deeplink", "--battle", "--weapon", "--soak", "--help"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

// Level 8 is past the numbered scene it loads: the summary must name scene 2 for it, while
// nowLevel keeps the level asked for.
TEST(HeadlessRunner, LevelFlagLoadsTheLevelsScene) {
    std::string data = TempDir("level");
    RunResult r = Exec("--headless --seconds 1 --level 8 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = LastJson(r.out);
    EXPECT_EQ(j["scene"], "2");
    EXPECT_EQ(j["nowLevel"], 8);
    EXPECT_GT(j["navPolygons"].get<int>(), 0);
    EXPECT_GE(j["arcWalkable"].get<double>(), 0.95);
    // Level numbers start at 1, so 0 is refused as bad input.
    EXPECT_EQ(Exec("--headless --level 0").code, 2);
    // At 60 frames a second this would be 6e309 frames, beyond the largest double of about
    // 1.8e308.
    RunResult huge = Exec("--headless --seconds 1e308");
    EXPECT_EQ(huge.code, 2) << "a run too long to count in frames is refused, not run as 0 frames";
    EXPECT_NE(huge.out.find("--seconds"), std::string::npos) << huge.out;
    fs::remove_all(data);
}

namespace {
// A copy of the shipped assets that a test may break.
std::string AssetsCopy(const std::string& name) {
    std::string assets = TempDir(name);
    fs::copy(fs::path(TRAILSCOPE_SOURCE_ASSETS), assets, fs::copy_options::recursive);
    return assets;
}

// Counts occurrences of `part`, not lines: two in one line count as 2. Tests use it with 1 to show
// that a message appears and is not repeated.
int Lines(const std::string& out, const std::string& part) {
    int n = 0;
    for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(HeadlessRunner, InputThatCannotWorkIsRefusedWithOneLine) {
    std::string levels = AssetsCopy("bounds");
    {
        // A level row asking for 3000 animals.
        fs::path file = fs::path(levels) / "Datas" / "ScendData.csv";
        std::ifstream in(file);
        std::string header, row, rest, line;
        std::getline(in, header);
        std::getline(in, row);
        while (std::getline(in, line)) rest += line + "\n";
        in.close();
        // The three commas enclose the third cell. From 1,2,5,7 the first two cells are kept with
        // their commas, 3000 goes in, and the text from the third comma on follows.
        const size_t a = row.find(','), b = row.find(',', a + 1), c = row.find(',', b + 1);
        std::ofstream(file) << header << "\n"
                            << row.substr(0, b + 1) << "3000" << row.substr(c) << "\n"
                            << rest;
    }
    // A trophy table only the header-driven loader reads.
    std::string trophies = AssetsCopy("trophies");
    // The header is row 1 and the zero row is row 2, so the x is in row 3, column 2.
    std::ofstream(fs::path(trophies) / "Datas" / "TrophyData.csv")
        << "Id,Time,Money,Name\n0,0,0,none\n1,x,5,Foot\n";
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--headless --seconds 1 --assets-dir " + levels,
         "Datas/ScendData: row 2, column 3 (Count): '3000' is outside the bound 0 to 50"},
        {"--headless --seconds 1 --assets-dir " + trophies,
         "Datas/TrophyData: row 3, column 2 (Time): 'x' is not a whole number"},
        {"--headless --seconds 1 --assets-dir /no/such/assets",
         "the assets folder /no/such/assets does not exist"},
        {"--headless --screenshot shot.png", "--screenshot"},
        {"--headless --seconds 1 --event-server http://127.0.0.1:9/log/", "does not end in \"/event/\""},
        {"--headless --soak 0", "flag --soak: '0' is not a number of levels"},
        {"--soak 3", "flag --soak needs --headless"},
        {"--headless --autoplay --bot clumsy", "flag --bot: 'clumsy' is not sharp or person"},
        {"--headless --battle --bot person", "flag --bot needs --autoplay"},
    };
    // Each case gets a fresh data folder, so nothing that one refused run wrote can affect the
    // next.
    for (const auto& c : cases) {
        RunResult r = Exec(c.args + " --data-dir " + TempDir("refused"));
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_EQ(Lines(r.out, c.says), 1) << c.args << "\n" << r.out;
        // The refusal is counted above by its own text. This catches the same fault being logged
        // again in other words.
        EXPECT_EQ(r.out.find("[error]"), std::string::npos) << "no second, logged copy:\n" << r.out;
    }
    fs::remove_all(levels);
    fs::remove_all(trophies);
}

// Input repeated in a refusal is escaped and cut: the refusal stays one short line however the
// value is made (a line break in an argument, a table cell padded to megabytes).
TEST(HeadlessRunner, EchoedInputStaysOneShortLine) {
    std::string padded = AssetsCopy("padded");
    {
        fs::path file = fs::path(padded) / "Datas" / "WeaponData.csv";
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        const std::string row = "\n1,Marksman,9,";
        const size_t at = text.find(row);
        ASSERT_NE(at, std::string::npos);
        // The insertion point is just before the last comma of `row`, so the cell grows from 9 to
        // 8,388,609 nines and an x. The x keeps it from being a number, whatever its length.
        text.insert(at + row.size() - 1, std::string(8u << 20, '9') + "x");  // the bullet count
        in.close();
        std::ofstream(file, std::ios::binary) << text;
    }
    // The single quotes carry real line breaks through the shell, while the expected texts hold a
    // backslash and a letter. For the long values the expected text stops after three digits,
    // because the rest may be cut.
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--headless --seconds '1\nx'", "flag --seconds: '1\\nx' is not"},
        {"--headless --level '2\r\n3'", "flag --level: '2\\r\\n3' is not"},
        {"--headless '--frob\nnicate'", "unknown flag '--frob\\nnicate'"},
        {"--headless --ads 'none\nfail-show'", "--ads: \"none\\nfail-show\" is not"},
        {"--headless --event-server 'http://a/\nevent/'", "--event-server: \"http://a/\\nevent/\" is not"},
        {"--headless --seconds " + std::string(5000, '7') + "x", "flag --seconds: '777"},
        {"--headless --seconds 1 --assets-dir " + padded, "Datas/WeaponData: row 3, column 3 (Bullet): '999"},
        {"--check-assets --assets-dir " + padded, "Datas/WeaponData: row 3, column 3 (Bullet): '999"},
    };
    for (const auto& c : cases) {
        RunResult r = Exec(c.args + " --data-dir " + TempDir("echo"));
        // Arguments and output are shortened in the failure messages too, since one argument alone
        // is over 5000 characters long.
        const std::string shown = c.args.substr(0, 120);
        EXPECT_EQ(r.code, 2) << shown << "\n" << r.out.substr(0, 2000);
        EXPECT_EQ(Lines(r.out, c.says), 1) << shown << "\n" << r.out.substr(0, 2000);
        std::istringstream lines(r.out);
        // The limit holds for each line of the output, so a long value cannot hide in a line other
        // than the refusal.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LT(line.size(), 300u) << shown << "\n" << line.substr(0, 2000);
        // --check-assets goes on to say what else the broken table stops.
        if (c.args.rfind("--check-assets", 0) != 0)
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << shown << "\n"
                                                                       << r.out.substr(0, 2000);
    }
    fs::remove_all(padded);
}

// Spoils the scene of level 8 in three ways: absent, cut in half, and valid JSON of the wrong
// shape. The headless run must end with code 2, and so must the windowed one where xvfb-run is
// installed.
TEST(HeadlessRunner, ALevelWhoseSceneDoesNotLoadEndsTheRunNamingTheFile) {
    std::string assets = AssetsCopy("scene-assets");
    const fs::path scene = fs::path(assets) / "scenes" / "2.json";
    std::ifstream in(scene);
    // Read before the loop, because each case deletes the file and the truncated case is made from
    // this text.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    struct Case {
        const char* label;
        std::string text;  // empty: the file is removed
    } cases[] = {
        {"missing", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"mis-shaped", R"({"name": "2", "terrain": [1, 2, 3]})"},
    };
    for (const auto& c : cases) {
        fs::remove(scene);
        if (!c.text.empty()) std::ofstream(scene) << c.text;
        RunResult r = Exec("--headless --seconds 1 --level 8 --assets-dir " + assets + " --data-dir " +
                           TempDir("scene"));
        EXPECT_EQ(r.code, 2) << c.label << "\n" << r.out;
        EXPECT_EQ(Lines(r.out, "scenes/2.json"), 1) << c.label << "\n" << r.out;
        // The key is part of the summary, so finding it would mean that the run went on without
        // the scene.
        EXPECT_EQ(r.out.find("\"scene\""), std::string::npos) << c.label << ": no summary of another world";

        // The window shows the level asked for or nothing: never a stand-in.
        if (system("command -v xvfb-run >/dev/null 2>&1") != 0) continue;
        // TempDir empties the folder for each case, so a picture found afterwards can come only
        // from this case.
        const std::string png = TempDir("shot") + "/shot.png";
        RunResult w;
        // A result without the wrapper's own error ends the loop at once, so a wrong exit code
        // from the game is not retried away.
        for (int attempt = 0; attempt < 3; ++attempt) {
            w = Exec(testsupport::XvfbRun("640x480x24") + std::string(TRAILSCOPE_BINARY) + " --screenshot " +
                         png + " --frames 3 --level 8 --assets-dir " + assets + " --data-dir " +
                         TempDir("scene"),
                     /*raw=*/true);
            // xvfb-run's own failure (its virtual server or its temporary folder, under a loaded
            // machine) hides the game's exit code: run it again.
            if (w.out.find("xvfb-run: error") == std::string::npos) break;
        }
        EXPECT_EQ(w.code, 2) << c.label << "\n" << w.out;
        EXPECT_EQ(Lines(w.out, "scenes/2.json"), 1) << c.label << "\n" << w.out;
        EXPECT_FALSE(fs::exists(png)) << c.label;
    }
    fs::remove_all(assets);
}

// Interrupts a real-time run and expects what a normal end gives: code 0, a summary and a last
// save. 600 seconds at real speed leave ample time for the signal to arrive in mid-run.
TEST(HeadlessRunner, SigintAndSigtermEndTheRunLikeItsEnd) {
    for (int sig : {SIGINT, SIGTERM}) {
        const std::string dir = TempDir("signal");
        const std::string out = dir + "/out", err = dir + "/err";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // The two streams go to separate files, so the summary is read without log lines from
        // stderr, and no pipe has to be emptied while the child runs.
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string data = dir + "/data";
        std::vector<std::string> args = {TRAILSCOPE_BINARY, "--headless", "--realtime", "--seconds", "600",
                                         "--data-dir",      data};
        // The pointers refer to the strings in `args`, which must therefore stay unchanged until
        // the child is started. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns an error number rather than -1 with errno, hence the comparison with
        // 0. The first argument is used as a path, without a search.
        ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        // Wait until it runs frames (the ad manager's Start logs on the first frame; the save is
        // written earlier, during start-up, which a loaded machine can stretch), then a little more.
        const fs::path save = fs::path(data) / "Data" / "Save";
        const fs::path log = fs::path(data) / "trailscope.log";
        // Reads the log afresh at each call. A log that does not exist yet gives an empty text,
        // which counts as not running.
        auto running = [&] {
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return fs::exists(save) && text.find("MaxAdManager start") != std::string::npos;
        };
        // Waits in steps of 10 ms, 1000 at most, so about ten seconds before the test gives up.
        for (int i = 0; i < 1000 && !running(); ++i) usleep(10000);
        ASSERT_TRUE(running()) << "the run never started its frames";
        usleep(300000);
        const auto before = fs::last_write_time(save);
        // Puts some time between the noted save time and the quit save, so the later write gets a
        // later time stamp even where file times are coarse.
        usleep(20000);
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        // The output file is read after this wait, when the child has ended and its summary is
        // complete.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::ifstream o(out);
        const std::string summary((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
        // A process that the signal itself killed would not count as exited, so this shows that
        // the signal was handled.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal " << sig;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        auto j = LastJson(summary);
        EXPECT_GT(j["frames"].get<int>(), 0);
        // 600 seconds at 60 frames each would be 36000 frames.
        EXPECT_LT(j["frames"].get<int>(), 36000) << "it stopped early";
        EXPECT_EQ(j["saveFile"], save.string());
        EXPECT_GT(fs::last_write_time(save), before) << "the quit save ran";
        fs::remove_all(dir);
    }
}
// A session of three levels in one process: each battle ends, its result panel is answered and
// the next level is played from the level list; none is left hanging until its time runs out.
TEST(HeadlessRunner, ASessionPlaysLevelsBackToBackThroughTheMenu) {
    std::string data = TempDir("soak");
    RunResult r = Exec("--headless --autoplay --soak 3 --level 1 --seed 2 --seconds 120 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = LastJson(r.out);
    EXPECT_EQ(j["soakLevels"], 3);
    int played = 0;
    // The summary maps each outcome to its number of levels. The counts must add up to the three
    // levels asked for, whichever way each battle ended.
    for (auto& [outcome, n] : j["outcomes"].items()) {
        EXPECT_NE(outcome, "Timeout") << r.out;
        played += n.get<int>();
    }
    EXPECT_EQ(played, 3);
    EXPECT_GE(j["nowLevel"].get<int>(), 3) << "the session moved on to the third level";
    EXPECT_EQ(j["gameState"], "Menu");
    ASSERT_EQ(j["memory"].size(), 1u) << "the start sample only (then one every 50 levels)";
    EXPECT_GT(j["memory"][0]["rssKiB"].get<long>(), 0);
    EXPECT_EQ(r.out.find("did not"), std::string::npos) << r.out;
    fs::remove_all(data);
}

// Without --autoplay nobody plays, so after two seconds the battle is still on, the magazine is
// full and the counters are at zero.
TEST(HeadlessRunner, BattleStartsTheLevelWithTheWeaponAndReportsTheHunt) {
    std::string data = TempDir("battle");
    RunResult r = Exec("--headless --seconds 2 --seed 4 --battle --level 2 --weapon 16 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = LastJson(r.out);
    EXPECT_EQ(j["gameState"], "Battle");
    EXPECT_EQ(j["nowLevel"], 2);
    EXPECT_EQ(j["scene"], "2");
    EXPECT_EQ(j["bulletNumber"], 6) << "SMG01's full magazine";
    EXPECT_EQ(j["nowScore"], 0);
    EXPECT_EQ(j["shots"], 0);
    EXPECT_EQ(j["kills"], 0);
}

// A won battle: the summary speaks of the level played (the win has moved the level list on to
// the next one), and a run with no fault logs no error.
TEST(HeadlessRunner, AWonBattleReportsTheLevelPlayedAndLogsNoError) {
    const std::string replay = std::string(TRAILSCOPE_TEST_FIXTURES) + "/replays/level1-win.txt";
    RunResult won = Exec("--headless --replay " + replay + " --data-dir " + TempDir("won"));
    ASSERT_EQ(won.code, 0) << won.out;
    auto j = LastJson(won.out);
    ASSERT_EQ(j["result"], "Success");
    EXPECT_EQ(j["nowLevel"], 1);
    EXPECT_EQ(j["scene"], "1");
    // A second, very short run of the same level supplies the pass score to compare with, so the
    // test holds no copy of that number.
    RunResult start =
        Exec("--headless --seconds 0.1 --level 1 --battle --seed 3 --data-dir " + TempDir("start"));
    ASSERT_EQ(start.code, 0) << start.out;
    const int pass = LastJson(start.out)["passlevelNeedScore"].get<int>();
    EXPECT_EQ(j["passlevelNeedScore"], pass) << "level 1's pass score";
    // Compares with 80% in whole numbers. With a pass score of 100, a score of 80 gives 400
    // against 400 and fails, while 81 gives 405 and passes.
    EXPECT_GT(j["nowScore"].get<int>() * 5, pass * 4) << "three stars: above 80% of it";
    for (const RunResult* r : {&won, &start}) {
        EXPECT_EQ(r->out.find("[error]"), std::string::npos) << r->out;
        EXPECT_NE(r->out.find("PLACEHOLDER_TOKEN_STAGE_START"), std::string::npos) << "the start is tracked";
    }
}

TEST(HeadlessRunner, ABadBattleWeaponIsOneLineAndCodeTwo) {
    // Counts the program's message prefix. The temporary folders are named trailscope-runner,
    // without the colon, so a path in a message does not add to the count.
    auto oneLine = [](const RunResult& r, const std::string& text) {
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("trailscope: " + text), std::string::npos) << r.out;
        size_t lines = 0;
        for (size_t p = r.out.find("trailscope: "); p != std::string::npos;
             p = r.out.find("trailscope: ", p + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << r.out;
        EXPECT_EQ(r.out.find("terminate"), std::string::npos);
    };
    std::string data = TempDir("badweapon");
    oneLine(Exec("--headless --seconds 1 --battle --weapon 25 --data-dir " + data),
            "flag --weapon: 25 is not in the weapon table (ids 0 to 19)");
    oneLine(Exec("--headless --seconds 1 --battle --weapon x --data-dir " + data),
            "flag --weapon: 'x' is not a weapon id");
    oneLine(Exec("--headless --seconds 1 --weapon 3 --data-dir " + data), "flag --weapon needs --battle");

    // A weapon row whose template does not exist.
    std::string assets = TempDir("weaponassets");
    fs::copy(fs::path(TRAILSCOPE_TEST_FIXTURES).parent_path().parent_path() / "assets", assets,
             fs::copy_options::recursive);
    fs::path weapons = fs::path(assets) / "Datas" / "WeaponData.csv";
    std::ifstream in(weapons);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    // The new name has the same length and changes the first match only. The text must be present,
    // because replace throws when given npos.
    text.replace(text.find(",SR04"), 5, ",SR99");
    std::ofstream(weapons) << text;
    // Id 3 is in the table, so the refusal has to come from the lookup of the template its row
    // names.
    oneLine(Exec("--headless --seconds 1 --battle --weapon 3 --assets-dir " + assets + " --data-dir " + data),
            "weapon 3: no weapon template 'Prefabs/Weapons/SR99'");
    fs::remove_all(assets);
}
