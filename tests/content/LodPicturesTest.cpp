// The animals' levels of detail rendered with the GL backend under Xvfb: each species' levels
// side by side close up, and each switch from one level to the next seen from where the renderer
// makes it, before and after. A switch must keep the animal's outline (no leg, ear or antler lost,
// no pop of its size as it walks off); TRAILSCOPE_UPDATE_DOCS=1 copies the pictures to docs/lod/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gl/GlModelPass.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "support/Studio.h"
#include "support/XvfbPictures.h"

using namespace platform;
using testsupport::Picture;

namespace {

const testsupport::XvfbChild kChild{"TRAILSCOPE_LOD_RENDER_DIR", "LodPicturesChild.Render"};

const char* kSpecies[] = {"moose", "bear", "deer", "wolf", "rabbit", "duck"};
constexpr float kFov = 60.f;               // the field camera's
constexpr int kGameW = 540, kGameH = 960;  // the game's window

// The model drawn whole at one level (-1: the whole mesh), with no levels of its own left.
std::shared_ptr<const Model> AtLevel(const std::shared_ptr<const Model>& m, int lod) {
    auto copy = std::make_shared<Model>(*m);
    if (lod >= 0) {
        const ModelLod& l = m->lods[static_cast<size_t>(lod)];
        copy->vertices = m->lodVertices;
        copy->indices.assign(m->lodIndices.begin() + static_cast<long>(l.firstIndex),
                             m->lodIndices.begin() + static_cast<long>(l.firstIndex + l.indexCount));
    }
    copy->lods.clear();
    copy->lodIndices.clear();
    copy->lodVertices.clear();
    return copy;
}

void Studio(Vector3 eye, Vector3 at) { testsupport::Studio(eye, at, kFov, 400); }

void Place(std::shared_ptr<const Model> model, Vector3 at, float yaw) {
    GameObject* go = GameObject::Create("Animal");
    go->transform().SetPosition(at);
    go->transform().SetRotation(Euler(0, yaw, 0));
    auto* r = go->AddComponent<ModelRenderer>();
    r->model = std::move(model);
    r->followAnimator = false;
    r->playback.clip = "Walk";
    r->playback.time = 0.3f;
}

// Where the renderer changes from level `lod - 1` to `lod`: its error covers the allowed share
// of the screen's height there.
float SwitchDistance(const Model& m, int lod) {
    const float heightsPerUnit = 0.5f / std::tan(kFov * 3.14159265f / 360.f);
    return m.lods[static_cast<size_t>(lod)].error * heightsPerUnit / gl::GlModelPass::kLodMaxShare;
}

int RenderAll(const std::string& dir) {
    auto& engine = Engine::Instance();
    {
        // Close up: a column a species, a row a level (whole mesh at the front).
        testsupport::PictureWindow window;
        if (!window.Open(1280, 720)) return 3;
        engine.Reset();
        Studio({0.f, 5.f, -9.f}, {0.f, 1.0f, 3.f});
        const int n = static_cast<int>(std::size(kSpecies));
        for (int i = 0; i < n; ++i) {
            auto m = Model::Load(std::string("models/animals/") + kSpecies[i] + ".glb");
            const float x = (i - (n - 1) * 0.5f) * 3.4f;
            for (int lod = -1; lod < static_cast<int>(m->lods.size()); ++lod)
                if (lod < 0 || !m->lods[static_cast<size_t>(lod)].shadowOnly)
                    Place(AtLevel(m, lod), {x, 0.f, 4.f * (lod + 1)}, -120.f);
        }
        window.Frames(2);
        if (!window.Save(dir + "/lods-close.png")) return 6;
    }
    // Each switch seen at the game's size from its distance: the finer level, then the coarser.
    testsupport::PictureWindow window;
    if (!window.Open(kGameW, kGameH)) return 3;
    FILE* list = std::fopen((dir + "/switches.txt").c_str(), "w");
    for (const char* species : kSpecies) {
        auto m = Model::Load(std::string("models/animals/") + species + ".glb");
        for (int lod = 0; lod < static_cast<int>(m->lods.size()); ++lod) {
            if (m->lods[static_cast<size_t>(lod)].shadowOnly) continue;  // never looked at
            const float d = SwitchDistance(*m, lod);
            for (int side = 0; side < 2; ++side) {
                engine.Reset();
                Studio({0.f, 1.7f, 0.f}, {0.f, 1.f, d});
                Place(AtLevel(m, side == 0 ? lod - 1 : lod), {0.f, 0.f, d}, -90.f);
                window.Frames(2);
                const std::string file = std::string("switch-") + species + "-" + std::to_string(lod + 1) +
                                         (side == 0 ? "-before.png" : "-after.png");
                if (!window.Save(dir + "/" + file)) return 6;
            }
            std::fprintf(list, "%s %d %.1f\n", species, lod + 1, d);
        }
    }
    std::fclose(list);
    engine.Reset();
    return 0;
}

}  // namespace

TEST(LodPicturesChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    ASSERT_EQ(RenderAll(dir), 0);
}

// A switch of level keeps the pixels the animal covers (its outline: a lost leg or ear shows as
// fewer); how many pixels change shade is printed.
TEST(LodPicturesTest, ASwitchOfLevelKeepsTheAnimalsOutline) {
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = testsupport::FreshPictureFolder("trailscope-lods");
    std::string log;
    ASSERT_EQ(kChild.Run(dir, log), 0) << log;
    FILE* list = std::fopen((dir + "/switches.txt").c_str(), "r");
    ASSERT_TRUE(list);
    char species[32];
    int lod = 0, switches = 0;
    float distance = 0;
    while (std::fscanf(list, "%31s %d %f", species, &lod, &distance) == 3) {
        ++switches;
        const std::string base = dir + "/switch-" + species + "-" + std::to_string(lod);
        Picture before, after;
        ASSERT_TRUE(before.Load(base + "-before.png") && after.Load(base + "-after.png")) << base;
        // The animal: pixels unlike the picture's corner colours in the row (floor or sky).
        size_t covered = 0, coveredAfter = 0, changed = 0;
        for (int y = 0; y < before.h; ++y) {
            const unsigned char* bg = before.Px(0, y);
            for (int x = 0; x < before.w; ++x) {
                const unsigned char *a = before.Px(x, y), *b = after.Px(x, y);
                auto unlike = [](const unsigned char* p, const unsigned char* q) {
                    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                };
                covered += unlike(a, bg) > 40;
                coveredAfter += unlike(b, after.Px(0, y)) > 40;
                changed += unlike(a, b) > 60;
            }
        }
        const std::string what = std::string(species) + " level " + std::to_string(lod) + " at " +
                                 std::to_string(static_cast<int>(distance)) + " m";
        ASSERT_GT(covered, 20u) << what << ": the animal is not on the picture";
        EXPECT_NEAR(static_cast<float>(coveredAfter) / static_cast<float>(covered), 1.f, 0.2f)
            << what << ": the animal covers " << coveredAfter << " pixels after, " << covered << " before";
        std::printf("%s: covers %zu then %zu pixels; %zu change shade\n", what.c_str(), covered, coveredAfter,
                    changed);
    }
    std::fclose(list);
    EXPECT_GE(switches, 5);  // a coarser level for most of the six (the rabbit has none worth it)
    testsupport::UpdateDocPictures(dir, "docs/lod");
    std::filesystem::remove_all(dir);
}
