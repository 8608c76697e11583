// Layouts drawn by the real renderer (SDL2 + OpenGL under Xvfb with Mesa's software renderer):
// sprites land where the layout puts them, nine-slice borders keep their size, a 200-widget panel
// takes a handful of draw calls. With TRAILSCOPE_DOCS=<folder> the pictures are also written there
// (docs/sprites.png, docs/layout-panel.png).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gl/GlBackend.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/BigPanel.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // From the bottom left, as the UI counts.
    Color At(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

float Dist(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

bool UnderDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// Opens a window of w x h, builds the scene with `setup`, renders a few frames and returns the picture.
class LayoutPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UnderDisplay()) GTEST_SKIP() << "needs a display (run through LayoutPictureUnderXvfb)";
        assets_ = Paths::AssetsPath();
        Engine::Instance().Reset();
    }
    void TearDown() override {
        backend_.reset();
        Engine::Instance().Reset();
        Paths::SetAssetsPath(assets_);
    }
    GameObject* Open(int w, int h) {
        backend_ = gl::CreateGlBackend();
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        o.allowOffscreen = true;
        std::string error;
        if (!backend_->Open(o, error)) return nullptr;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        return canvas;
    }
    Picture Shoot(const std::string& name, bool forDocs = false) {
        for (int i = 0; i < 3; ++i) {
            Engine::Instance().Frame(1.0f / 60.0f);
            backend_->Render();
        }
        stats_ = backend_->stats();
        std::string path = (dir_ / (name + ".png"));
        std::string error;
        EXPECT_TRUE(backend_->SaveScreenshot(path, error)) << error;
        const char* docs = std::getenv("TRAILSCOPE_DOCS");
        if (docs && forDocs)
            std::filesystem::copy_file(path, std::string(docs) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        Picture p;
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
        if (data) {
            p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
            stbi_image_free(data);
        }
        return p;
    }
    GameObject* Instantiate(const std::string& name, const std::string& text, Transform* parent) {
        Resources::RegisterTemplate("Prefabs/UI/" + name, [name, text](GameObject& root) {
            Layout::Build(text, "ui/" + name + ".json", root);
        });
        return Resources::Instantiate("Prefabs/UI/" + name, parent);
    }

    std::unique_ptr<RenderBackend> backend_;
    RenderStats stats_;
    std::string assets_;
    testsupport::TempDir dir_;
};

// A sprite of four flat quadrants, and a framed one: a 16-pixel red border round a green middle.
void WriteProbeSprites(const std::string& folder) {
    std::filesystem::create_directories(folder + "/t");
    std::vector<unsigned char> q(64 * 64 * 4), f(48 * 48 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &q[(y * 64 + x) * 4];
            bool top = y < 32, left = x < 32;  // row 0 of a PNG is its top
            p[0] = top && left ? 255 : (!top && !left ? 255 : 0);
            p[1] = top && !left ? 255 : (!top && !left ? 255 : 0);
            p[2] = !top && left ? 255 : (!top && !left ? 255 : 0);
            p[3] = 255;
        }
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            unsigned char* p = &f[(y * 48 + x) * 4];
            bool border = x < 16 || y < 16 || x >= 32 || y >= 32;
            p[0] = border ? 255 : 0, p[1] = border ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    stbi_write_png((folder + "/t/quadrants.png").c_str(), 64, 64, 4, q.data(), 64 * 4);
    stbi_write_png((folder + "/t/frame.png").c_str(), 48, 48, 4, f.data(), 48 * 4);
    std::ofstream(folder + "/sprites.json") << R"({"t/frame": {"border": [16, 16, 16, 16]}})";
}

}  // namespace

// The tests above need a display; this one gives them Xvfb's when there is none.
TEST(LayoutPictureUnderXvfb, RunsThePictureTests) {
    if (UnderDisplay()) GTEST_SKIP() << "already under a display: the tests ran directly";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::string cmd = "xvfb-run -a -n $((100 + $$ % 20000)) -s '-screen 0 1280x1024x24' '" + std::string(self) +
                      "' --gtest_filter='LayoutPicture.*' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int rc = pclose(p);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
}

TEST_F(LayoutPicture, SpritePixelsLandWhereTheLayoutSays) {
    testsupport::TempDir assets;
    WriteProbeSprites(assets / "sprites");
    Paths::SetAssetsPath(assets.path());
    GameObject* canvas = Open(540, 960);  // canvas units are half a pixel here
    ASSERT_NE(canvas, nullptr);
    GameObject* panel = Instantiate("Probe", R"({"children": [
        {"name": "Q", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [100, 200], "size": [256, 256],
         "image": {"sprite": "t/quadrants"}},
        {"name": "F", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [500, 200], "size": [480, 240],
         "image": {"sprite": "t/frame", "type": "sliced"}}]})",
                                    &canvas->transform());
    ASSERT_NE(panel, nullptr);
    Picture pic = Shoot("probe");
    ASSERT_EQ(pic.w, 540);
    // Quadrants: 128 x 128 pixels from (50, 100), each 64 pixels a side.
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    EXPECT_LT(Dist(pic.At(50 + 32, 100 + 96), red), 0.1f);    // upper left
    EXPECT_LT(Dist(pic.At(50 + 96, 100 + 96), green), 0.1f);  // upper right
    EXPECT_LT(Dist(pic.At(50 + 32, 100 + 32), blue), 0.1f);   // lower left
    EXPECT_LT(Dist(pic.At(50 + 96, 100 + 32), white), 0.1f);  // lower right
    Color outside = pic.At(50 - 3, 100 + 64);
    EXPECT_GT(Dist(outside, red) + Dist(outside, blue), 0.5f);  // nothing drawn left of it
    EXPECT_LT(Dist(pic.At(50 + 2, 100 + 2), blue), 0.1f);       // the corner starts where it should
    // Frame: 240 x 120 pixels from (250, 100); its 16-pixel border is 8 pixels on screen.
    for (int x : {250 + 3, 250 + 120, 250 + 236}) EXPECT_LT(Dist(pic.At(x, 100 + 3), red), 0.15f) << x;
    EXPECT_LT(Dist(pic.At(250 + 4, 100 + 60), red), 0.15f);
    // (The stretched middle blends into the border over half a stretched texel, as sliced sprites do.)
    EXPECT_LT(Dist(pic.At(250 + 24, 100 + 60), green), 0.15f);
    EXPECT_LT(Dist(pic.At(250 + 120, 100 + 60), green), 0.15f);  // the stretched middle
    EXPECT_LT(Dist(pic.At(250 + 216, 100 + 60), green), 0.15f);
    EXPECT_LT(Dist(pic.At(250 + 235, 100 + 60), red), 0.15f);
}

TEST_F(LayoutPicture, EverySpriteOnOneSheet) {
    SpriteAtlas& atlas = SpriteAtlas::Current();
    std::vector<std::string> names = atlas.Names();
    ASSERT_GT(names.size(), 0u);
    const int cols = 12;
    const float cell = 960.0f / cols;
    const int height = static_cast<int>(cell * ((names.size() + cols - 1) / cols) + 20);
    GameObject* canvas = Open(960, height);
    ASSERT_NE(canvas, nullptr);
    canvas->GetComponent<CanvasScaler>()->referenceResolution = {960, static_cast<float>(height)};
    GameObject* bg = RectTransform::Create("bg", &canvas->transform());
    RectTransform::Of(bg)->Stretch();
    bg->AddComponent<Image>()->color = {0.22f, 0.25f, 0.20f, 1};
    for (size_t i = 0; i < names.size(); ++i) {
        const SpriteFrame* f = atlas.Info(names[i]);
        GameObject* go = RectTransform::Create(names[i], &bg->transform());
        auto* rt = RectTransform::Of(go);
        rt->SetAnchors({0, 1}, {0, 1});
        float k = (cell - 10) / static_cast<float>(std::max(f->width, f->height));
        rt->SetSizeDelta({f->width * k, f->height * k});
        int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
        rt->SetAnchoredPosition({cell * (c + 0.5f), -cell * (r + 0.5f) - 10});
        go->AddComponent<Image>()->sprite = names[i];
    }
    Picture pic = Shoot("sprites", true);
    ASSERT_EQ(pic.w, 960);
    // One draw call per atlas page the sheet touches, whatever the number of sprites.
    EXPECT_LE(stats_.uiDrawCalls, static_cast<int>(atlas.pages().size()) + 1);
}

TEST_F(LayoutPicture, APanelOfNineSliceTextAndImagesAndTwoHundredWidgetsInFewDrawCalls) {
    GameObject* canvas = Open(540, 960);
    ASSERT_NE(canvas, nullptr);
    std::ifstream in(std::string(TRAILSCOPE_TEST_FIXTURES) + "/ui/DemoPanel.json");
    std::stringstream ss;
    ss << in.rdbuf();
    GameObject* demo = Instantiate("DemoPanel", ss.str(), &canvas->transform());
    ASSERT_NE(demo, nullptr);
    Picture pic = Shoot("layout-panel", true);
    ASSERT_EQ(pic.w, 540);
    EXPECT_LE(stats_.uiDrawCalls, 3);
    DestroyImmediate(demo);

    GameObject* big = Instantiate("BigPanel", testsupport::BigPanelLayout(200), &canvas->transform());
    ASSERT_NE(big, nullptr);
    Shoot("big-panel");
    EXPECT_LE(stats_.uiDrawCalls, 10);
    std::printf("200-widget panel: %d draw calls, %d triangles\n", stats_.uiDrawCalls, stats_.triangles);
}
