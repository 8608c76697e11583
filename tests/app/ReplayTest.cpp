// Recorded runs: a bot's win recorded and played back, and replay files that must be refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.h"

namespace {

struct RunResult {
    // The exit status, or -1 when the program did not exit normally, as after a signal, so a crash
    // matches neither the 0 nor the 2 the tests expect.
    int code;
    std::string out;  // stdout only: the summary line
    std::string all;  // stdout and stderr
};

// Runs the built program through the shell and waits for it. The arguments are joined in unquoted,
// so the shell splits them at spaces and a path holding one would break apart.
RunResult Exec(const std::string& args) {
    testsupport::TempDir logs;
    // Stderr goes to a file here, which leaves the pipe with stdout alone. The folder has to
    // outlive the read in the return statement.
    const std::string err = logs / "stderr";
    const std::string cmd = std::string(TRAILSCOPE_BINARY) + " " + args + " 2>" + err;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // Waits for the program to end, so the stderr file is complete when it is read below.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, out + testsupport::ReadFile(err)};
}

// The summary as printed: its last line, compared as text.
std::string SummaryLine(const std::string& out) {
    // The match starts at the line break, hence the + 1; a summary on the very first line has no
    // break before it and needs the plain search. For "a\n{x}\n" the match is at 1, the start is 2
    // and the next break is at 5, giving the three characters "{x}". With no closing break the
    // text runs to the end, and with no brace the result is empty.
    size_t start = out.rfind("\n{");
    start = start == std::string::npos ? out.find('{') : start + 1;
    return start == std::string::npos ? std::string() : out.substr(start, out.find('\n', start) - start);
}

TEST(Replay, ARecordedWinReplaysToTheSameSummaryByteForByte) {
    testsupport::TempDir d;
    const std::string first = d / "first.replay", second = d / "second.replay";
    // The runs share the "player" folder and their order matters: this one leaves the save that
    // the level 2 recording starts from and that the last replay must not touch.
    RunResult won = Exec("--headless --autoplay --level 1 --seed 1 --seconds 120 --data-dir " +
                         (d / "player") + " --record " + first);
    ASSERT_EQ(won.code, 0) << won.all;
    const auto j = nlohmann::json::parse(SummaryLine(won.out));
    ASSERT_EQ(j["result"], "Success") << won.out;
    EXPECT_TRUE(j["lostBecause"].is_null());
    EXPECT_GT(j["shots"].get<int>(), 0);
    EXPECT_NE(testsupport::ReadFile(first).find(" down "), std::string::npos)
        << "the bot's presses are recorded";

    // Played back elsewhere, by the recorded events alone.
    RunResult again = Exec("--headless --replay " + first + " --data-dir " + (d / "elsewhere"));
    ASSERT_EQ(again.code, 0) << again.all;
    EXPECT_EQ(SummaryLine(again.out), SummaryLine(won.out));

    // The next level, recorded over the save the first one left: the file carries that save.
    RunResult next = Exec("--headless --autoplay --level 2 --seed 1 --seconds 120 --data-dir " +
                          (d / "player") + " --record " + second);
    ASSERT_EQ(next.code, 0) << next.all;
    // Shows that the recording began from a real save, so the replay in the empty "fresh" folder
    // can match only by taking it from the file.
    EXPECT_EQ(testsupport::ReadFile(second).find("save none"), std::string::npos);
    RunResult nextAgain = Exec("--headless --replay " + second + " --data-dir " + (d / "fresh"));
    ASSERT_EQ(nextAgain.code, 0) << nextAgain.all;
    EXPECT_EQ(SummaryLine(nextAgain.out), SummaryLine(next.out));

    // Never over a save the run did not start from: the player's own stays as it was.
    const std::string save = d / "player/Data/Save";
    const std::string before = testsupport::ReadFile(save);
    RunResult refused = Exec("--headless --replay " + first + " --data-dir " + (d / "player"));
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.all.find("holds a save"), std::string::npos) << refused.all;
    EXPECT_EQ(SummaryLine(refused.out), "");
    EXPECT_EQ(testsupport::ReadFile(save), before);
}

TEST(Replay, ABrokenReplayFileIsRefusedWithItsLineBeforeTheRunStarts) {
    const std::string good =
        "trailscope-replay 1\n"  // 1
        "seed 1\n"               // 2
        "level 1\n"              // 3
        "weapon 0\n"             // 4
        "screen 540 960\n"       // 5
        "seconds 8\n"            // 6
        "clock 1798000000 0\n"   // 7
        "save none\n"            // 8
        "events 3\n"             // 9
        "200 down 270 432\n"     // 10
        "201 move 280.5 432\n"   // 11
        "220 up 280.5 432\n"     // 12
        "end\n";                 // 13
    // Makes a broken file from the good one by changing the first place where the text occurs.
    // That text must be present: otherwise find gives npos and replace throws. An empty
    // replacement drops the line and moves the later ones up.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
        // The line number the refusal must name; 0 marks the file that must play.
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"a good file", good, 0, ""},
        {"no header", with("trailscope-replay 1\n", ""), 1, "not a replay file"},
        {"empty", "", 1, "not a replay file"},
        {"another version", with("replay 1", "replay 7"), 1, "version"},
        {"a header line missing", with("clock 1798000000 0\n", ""), 7, "'clock'"},
        {"a bad header value", with("screen 540 960", "screen 540 tall"), 5, "screen"},
        {"unknown kind", with("201 move", "201 drag"), 11, "unknown event kind 'drag'"},
        {"bad number", with("201 move 280.5", "201 move 28o.5"), 11, "not two numbers"},
        {"frames going backwards", with("220 up", "199 up"), 12, "goes back"},
        {"truncated", good.substr(0, good.find("220 up")), 12, "ends early"},
        {"fewer events than counted", with("220 up 280.5 432\n", ""), 12, "'end' after 2 of 3"},
        {"text after the end", good + "201 move 1 1\n", 14, "after 'end'"},
    };
    testsupport::TempDir d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = d / "run.replay";
        testsupport::WriteFile(file, c.text);
        RunResult r = Exec("--headless --replay " + file + " --data-dir " + (d / "data"));
        if (c.line == 0) {
            EXPECT_EQ(r.code, 0) << r.all;
            EXPECT_NE(SummaryLine(r.out), "");
            // Clears what the good run wrote, so the refusals that follow cannot come from a save
            // left in the folder.
            std::filesystem::remove_all(d / "data");
            continue;
        }
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.all.find(file + ":" + std::to_string(c.line) + ": "), std::string::npos) << r.all;
        EXPECT_NE(r.all.find(c.says), std::string::npos) << r.all;
        EXPECT_EQ(SummaryLine(r.out), "") << "refused before the run";
    }
}

// Each clash must end with code 2 and a message naming the flag or file at fault. No test here
// writes nowhere.replay, so those cases also expect the clash to be named rather than the file.
TEST(Replay, FlagsThatCannotGoWithTheBotOrAReplayAreNamed) {
    struct Case {
        const char* args;
        const char* names;
    } cases[] = {
        {"--autoplay --level 1", "--autoplay needs --headless"},
        {"--headless --replay nowhere.replay --level 3", "--level cannot go with --replay"},
        {"--headless --replay nowhere.replay --autoplay", "--autoplay cannot go with --replay"},
        {"--headless --replay nowhere.replay --seconds 5", "--seconds cannot go with --replay"},
        {"--headless --replay /nonexistent/run.replay", "/nonexistent/run.replay: cannot be read"},
        {"--headless --autoplay --seconds 1 --record /nonexistent/dir/run.replay", "flag --record:"},
    };
    testsupport::TempDir d;
    for (const Case& c : cases) {
        RunResult r = Exec(std::string(c.args) + " --data-dir " + (d / "data"));
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.all.find(c.names), std::string::npos) << c.args << "\n" << r.all;
    }
}

}  // namespace
