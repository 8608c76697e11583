// Renders the game under Xvfb with Mesa's software renderer and checks the pictures.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/UiRenderList.h"

using platform::Color;
using platform::UiRect;

namespace {

std::string Shell(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
    return out;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Row 0 of the file is the top; UI rectangles count from the bottom.
    Color At(int x, int yFromBottom) const {
        int y = h - 1 - yFromBottom;
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

float Dist(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

struct Stats {
    Color mean{0, 0, 0, 1};
    float spread = 0;  // mean distance from the mean colour
    int count = 0;
};

template <class Pred>
Stats Region(const Image& img, int x0, int y0, int x1, int y1, Pred skip) {
    Stats s;
    double r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (skip(x, y)) continue;
            Color c = img.At(x, y);
            r += c.r, g += c.g, b += c.b;
            ++s.count;
        }
    if (!s.count) return s;
    s.mean = Color{static_cast<float>(r / s.count), static_cast<float>(g / s.count),
                   static_cast<float>(b / s.count), 1};
    double d = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!skip(x, y)) d += Dist(img.At(x, y), s.mean);
    s.spread = static_cast<float>(d / s.count);
    return s;
}

bool Inside(const UiRect& r, int x, int y) {
    return r.Contains({static_cast<float>(x), static_cast<float>(y)});
}

class RenderScreenshotTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (Shell("command -v xvfb-run").empty())
            GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh)";
        if (Shell(std::string("'") + TRAILSCOPE_BINARY + "' --help").find("--screenshot") ==
            std::string::npos)
            GTEST_SKIP() << "this game build has no --screenshot flag wired in";
        dir_ = std::filesystem::temp_directory_path() /
               ("trailscope-render-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_P(RenderScreenshotTest, LevelBehindTheMenuLooksRight) {
    const int level = GetParam();
    std::string png = (dir_ / "shot.png").string();
    std::string cmd = "xvfb-run -a -n $((100 + $$ % 20000)) -s '-screen 0 1280x1024x24' '" + std::string(TRAILSCOPE_BINARY) +
                      "' --screenshot '" + png + "' --frames 20 --level " + std::to_string(level) +
                      " --data-dir '" + (dir_ / "data").string() + "' 2>'" + (dir_ / "stderr.txt").string() +
                      "'";
    std::string out = Shell(cmd);
    ASSERT_TRUE(std::filesystem::exists(png))
        << "no screenshot; stdout: " << out
        << "\nstderr: " << Shell("cat '" + (dir_ / "stderr.txt").string() + "'");
    // The render figures are the last line of the output.
    auto line = out.substr(out.rfind('{'));
    auto figures = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(figures.is_discarded()) << out;
    EXPECT_LE(figures["drawCalls"].get<int>(), 150);
    EXPECT_EQ(figures["cameras"].get<int>(), 2);  // the menu camera and the preview picture

    Image img;
    int n = 0;
    unsigned char* data = stbi_load(png.c_str(), &img.w, &img.h, &n, 3);
    ASSERT_NE(data, nullptr);
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 3);
    stbi_image_free(data);
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);

    // The menu's layout at 540x960 (half the 1080x1920 reference): the header is the top 88
    // pixels, the play button 290x90 pixels centred 143 pixels above the bottom.
    auto none = [](int, int) { return false; };
    const UiRect header{0, static_cast<float>(img.h - 88), static_cast<float>(img.w), 88};
    const UiRect play{270 - 145, 98, 290, 90};

    // Not one flat colour.
    EXPECT_GT(Region(img, 0, 0, img.w, img.h, none).spread, 0.08f);

    // The header: the wooden-green bar, not sky.
    Stats top = Region(img, 200, static_cast<int>(header.y) + 8, 340, img.h - 8, none);
    EXPECT_GT(top.mean.g, top.mean.b) << "the header is not drawn";

    // The play button: green, with its white caption.
    Stats button = Region(img, static_cast<int>(play.x) + 6, static_cast<int>(play.y) + 6, static_cast<int>(play.x) + 40,
                          static_cast<int>(play.y + play.height) - 6, none);
    EXPECT_GT(button.mean.g, button.mean.r + 0.15f) << "no green play button";
    int white = 0;
    for (int y = static_cast<int>(play.y); y < static_cast<int>(play.y + play.height); ++y)
        for (int x = static_cast<int>(play.x); x < static_cast<int>(play.x + play.width); ++x)
            if (Dist(img.At(x, y), Color{1, 1, 1, 1}) < 0.2f) ++white;
    EXPECT_GT(white, 300) << "no caption on the play button";

    // The level behind the menu: the middle band between the list and the weapon row is lit
    // scenery, not black or one colour.
    Stats middle = Region(img, 0, img.h / 2 - 40, img.w, img.h / 2, none);
    EXPECT_GT(middle.mean.r + middle.mean.g + middle.mean.b, 0.6f);
    EXPECT_GT(middle.spread, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Levels, RenderScreenshotTest, ::testing::Values(1, 3));

TEST(DesktopShellTest, NoDisplaySaysSoInOneLine) {
    if (Shell(std::string("'") + TRAILSCOPE_BINARY + "' --help").find("--screenshot") == std::string::npos)
        GTEST_SKIP() << "this game build has no desktop flags wired in";
    auto dir =
        std::filesystem::temp_directory_path() / ("trailscope-nodisplay-" + std::to_string(::getpid()));
    std::string err = Shell("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(TRAILSCOPE_BINARY) +
                            "' --frames 1 --data-dir '" + dir.string() + "' 2>&1 >/dev/null; echo \"rc=$?\"");
    std::filesystem::remove_all(dir);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_NE(err.find("rc=3"), std::string::npos) << err;
    // One line of ours (the developer log may have written before it).
    size_t ours = 0;
    for (size_t at = err.find("trailscope:"); at != std::string::npos; at = err.find("trailscope:", at + 1))
        ++ours;
    EXPECT_EQ(ours, 1u) << err;
}

}  // namespace
