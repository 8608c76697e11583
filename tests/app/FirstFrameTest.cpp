// The window shows nothing before the level is in place and dressed: the first frame it shows
// already draws the whole level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include "support/WindowRun.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json Screenshot(const std::string& dir, int frames) {
    std::string cmd = testsupport::XvfbRun("1280x1024x24") + "'" + std::string(TRAILSCOPE_BINARY) +
                      "' --screenshot '" + dir + "/shot.png' --frames " + std::to_string(frames) +
                      " --data-dir '" + dir + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    size_t start = out.rfind('{');
    return nlohmann::json::parse(start == std::string::npos ? "{}" : out.substr(start), nullptr, false);
}

TEST(FirstFrame, TheFirstFrameShownIsTheDressedLevel) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path dir = fs::temp_directory_path() / ("ts-first-frame-" + std::to_string(getpid()));
    fs::create_directories(dir);
    nlohmann::json first = Screenshot(dir.string(), 1);
    nlohmann::json later = Screenshot(dir.string(), 30);
    ASSERT_TRUE(first.contains("triangles")) << first.dump();
    ASSERT_TRUE(later.contains("triangles")) << later.dump();
    // Animals move, so the counts differ a little; an undressed level draws a few per cent.
    EXPECT_GT(first["triangles"].get<double>(), 0.8 * later["triangles"].get<double>())
        << "first frame " << first.dump() << ", 30th " << later.dump();
    fs::remove_all(dir);
}

}  // namespace
