// The model set rendered with the GL backend under Xvfb: every species side by side, the trees,
// rocks and grass of the biomes, and the 20 weapons on a wall. Checked for each model showing up where it
// stands; TRAILSCOPE_UPDATE_DOCS=1 copies the pictures to docs/models/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

const testsupport::XvfbChild kChild{"TRAILSCOPE_MODEL_RENDER_DIR", "ModelPicturesChild.Render"};

constexpr int kW = 1280, kH = 720;

// Line-up order: big to small, ground animals in two rows, birds above.
const char* kBack[] = {"moose", "elk", "bison", "rhino", "bear", "lion", "deer"};
const char* kFront[] = {"antelope", "cougar", "wolf", "goat", "boar", "fox", "rabbit"};
const char* kBirds[] = {"eagle", "vulture", "duck", "pheasant"};
const char* kNature[] = {"broadleaf", "birch", "pine",  "snowpine",  "acacia",
                         "cactus",    "rock",  "rock2", "rock_sand", "grass"};

// A studio: grass-green floor, sun with shadows, a camera looking down at the line-up.
Camera* Studio(Vector3 eye, Vector3 at, float fov) { return testsupport::Studio(eye, at, fov, 200); }

ModelRenderer* Place(const std::string& file, Vector3 at, float yaw, const char* clip, float time,
                     float scale = 1.f) {
    GameObject* go = GameObject::Create(file);
    go->transform().SetPosition(at);
    go->transform().SetRotation(Euler(0, yaw, 0));
    go->transform().SetLocalScale(Vector3(scale));
    auto* r = go->AddComponent<ModelRenderer>();
    r->model = Model::Load(file);
    r->followAnimator = false;
    r->playback.clip = clip;
    r->playback.time = time;
    return r;
}

// The weapons by family, a column each, each family at the scale that makes its column read at
// one size: sniper rifles, shotguns, SMGs, pistols.
struct WeaponColumn {
    std::vector<const char*> names;
    float scale, x;
};
const WeaponColumn kWeaponColumns[] = {
    {{"SR01", "SR02", "SR03", "SR04", "SR05", "SR06", "SR07"}, 0.92f, -2.04f},
    {{"ShotGun01", "ShotGun02", "ShotGun03", "ShotGun04", "ShotGun05"}, 1.12f, -0.66f},
    {{"SMG01", "SMG02", "SMG03", "SMG04"}, 1.55f, 0.68f},
    {{"Pistol01", "Pistol02", "Pistol03", "Pistol04"}, 2.9f, 2.02f},
};
constexpr float kWallTop = 3.42f, kWallHeight = 3.0f;

struct Spot {
    std::string name;
    Vector3 world;
};

// Lays out the 18 species; returns where each one's middle stands.
std::vector<Spot> AnimalLineup() {
    std::vector<Spot> spots;
    auto row = [&](const char* const* names, int n, float z, float spacing) {
        for (int i = 0; i < n; ++i) {
            const float x = (i - (n - 1) * 0.5f) * spacing;
            auto* r =
                Place(std::string("models/animals/") + names[i] + ".glb", {x, 0, z}, -120.f, "Walk", 0.3f);
            spots.push_back({names[i], Vector3(x, r->model->BoundsCentre().y, z)});
        }
    };
    row(kBack, 7, 3.5f, 3.1f);
    row(kFront, 7, 0.f, 2.5f);
    for (int i = 0; i < 4; ++i) {
        const float x = (i - 1.5f) * 4.2f;
        Place(std::string("models/animals/") + kBirds[i] + ".glb", {x, 3.6f, 3.f}, 150.f, "Glide", 0.5f);
        spots.push_back({kBirds[i], {x, 3.6f, 3.f}});
    }
    return spots;
}

std::vector<Spot> NatureLineup() {
    std::vector<Spot> spots;
    const float heights[] = {6, 7, 9, 8, 5, 4, 1.4f, 1.1f, 1.2f, 1.2f};
    float x = -14.5f;
    for (int i = 0; i < 10; ++i) {
        const float h = heights[i], w = i < 6 ? 3.9f : 1.6f;
        x += w * 0.5f;
        Place(std::string("models/nature/") + kNature[i] + ".glb", {x, 0, 0}, 30.f * i, "", 0.f, h);
        spots.push_back({kNature[i], {x, h * (i < 6 ? 0.7f : 0.3f), 0}});
        x += w * 0.5f;
    }
    return spots;
}

// Side on, barrels to the right, hung on a wall in columns; returns where each weapon's middle is.
std::vector<Spot> WeaponLineup() {
    GameObject* wall = GameObject::Create("Wall");
    auto* w = wall->AddComponent<MeshRenderer>();
    w->mesh.kind = MeshKind::Box;
    w->mesh.size = {40, 20, 0.1f};
    w->material.color = Color{0.55f, 0.52f, 0.46f, 1};
    wall->transform().SetPosition({0, 5, 0.35f});
    std::vector<Spot> spots;
    for (const WeaponColumn& row : kWeaponColumns) {
        const int n = static_cast<int>(row.names.size());
        for (int i = 0; i < n; ++i) {
            const float x = row.x;
            const float y = kWallTop - (i + 0.5f) * kWallHeight / n;
            const std::string file = std::string("models/weapons/") + row.names[i] + ".glb";
            auto model = Model::Load(file);
            const Vector3 c = model->BoundsCentre();
            // Yawed a quarter turn: model +z (the barrel) to world +x, its right side to the camera.
            ModelRenderer* r =
                Place(file, {x - c.z * row.scale, y - c.y * row.scale, 0}, 90.f, "", 0.f, row.scale);
            r->castShadows = false;
            // Checked at the face nearest the middle (a revolver's middle is the air over its grip).
            Vector3 best(1e9f);
            for (size_t k = 0; k + 2 < model->indices.size(); k += 3) {
                const ModelVertex &a = model->vertices[model->indices[k]],
                                  &b = model->vertices[model->indices[k + 1]],
                                  &d = model->vertices[model->indices[k + 2]];
                const float area = glm::length(glm::cross(b.position - a.position, d.position - a.position));
                const Vector3 g = (a.position + b.position + d.position) / 3.f;
                // The broad side faces near the middle.
                if (a.normal.x > 0.9f && area > 2e-4f && glm::length(g - c) < glm::length(best - c)) best = g;
            }
            spots.push_back({row.names[i], r->transform().TransformPoint(best)});
        }
    }
    return spots;
}

int RenderAll(const std::string& dir) {
    testsupport::PictureWindow window;
    if (!window.Open(kW, kH)) return 3;
    auto& engine = Engine::Instance();
    auto shoot = [&](const std::string& file, const std::vector<Spot>& spots) {
        window.Frames(2);
        // Where each model stands on the picture, for the parent's check.
        FILE* f = std::fopen((dir + "/" + file + ".spots").c_str(), "w");
        for (const Spot& s : spots) {
            Vector3 p = Camera::main()->WorldToScreenPoint(s.world);
            std::fprintf(f, "%s %d %d\n", s.name.c_str(), static_cast<int>(p.x), static_cast<int>(p.y));
        }
        std::fclose(f);
        return window.Save(dir + "/" + file);
    };
    engine.Reset();
    Studio({-0.6f, 6.f, -12.5f}, {-0.6f, 1.9f, 2.f}, 46.f);
    if (!shoot("animals-lineup.png", AnimalLineup())) return 6;
    engine.Reset();
    Studio({0, 6.f, -21.f}, {0, 2.6f, 0.f}, 42.f);
    if (!shoot("nature-lineup.png", NatureLineup())) return 6;
    engine.Reset();
    Studio({0, 2.1f, -5.0f}, {0, 1.92f, 0.f}, 34.f);
    if (!shoot("weapons-lineup.png", WeaponLineup())) return 6;

    engine.Reset();
    return 0;
}

// Share of pixels in a box round (x, y) (y from the bottom) unlike the floor or sky of their row
// (the row's median: the models cover less than half of any row).
float Covered(const Picture& p, int x, int y, int r) {
    int hit = 0, n = 0;
    for (int yy = std::max(0, y - r); yy < std::min(p.h, y + r); ++yy) {
        int median[3];
        for (int c = 0; c < 3; ++c) {
            std::vector<unsigned char> row;
            for (int xx = 0; xx < p.w; xx += 4) row.push_back(p.Px(xx, yy)[c]);
            std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
            median[c] = row[row.size() / 2];
        }
        for (int xx = std::max(0, x - r); xx < std::min(p.w, x + r); ++xx) {
            const unsigned char* px = p.Px(xx, yy);
            hit +=
                std::abs(px[0] - median[0]) + std::abs(px[1] - median[1]) + std::abs(px[2] - median[2]) > 40;
            ++n;
        }
    }
    return n ? static_cast<float>(hit) / n : 0.f;
}

}  // namespace

TEST(ModelPicturesChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    ASSERT_EQ(RenderAll(dir), 0);
}

// Every species, nature model and weapon is drawn where it stands (not lost to a broken skin, an
// inside-out winding or a bad bind pose), and the level pictures come out.
TEST(ModelPicturesTest, LineupsShowEveryModelWhereItStands) {
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = testsupport::FreshPictureFolder("trailscope-models");
    std::string log;
    ASSERT_EQ(kChild.Run(dir, log), 0) << log;
    for (const char* file : {"animals-lineup.png", "nature-lineup.png", "weapons-lineup.png"}) {
        Picture p;
        ASSERT_TRUE(p.Load(dir + "/" + file)) << file;
        FILE* f = std::fopen((dir + "/" + file + ".spots").c_str(), "r");
        ASSERT_TRUE(f);
        char name[64];
        int x = 0, y = 0, n = 0;
        while (std::fscanf(f, "%63s %d %d", name, &x, &y) == 3) {
            const int r = std::string(file) == "animals-lineup.png"  ? 10
                          : std::string(file) == "nature-lineup.png" ? 4
                                                                     : 3;
            EXPECT_GT(Covered(p, x, y, r), 0.25f)
                << file << ": " << name << " is not drawn at " << x << "," << y;
            ++n;
        }
        std::fclose(f);
        EXPECT_EQ(n, std::string(file) == "animals-lineup.png"  ? 18
                     : std::string(file) == "nature-lineup.png" ? 10
                                                                : 20);
    }
    testsupport::UpdateDocPictures(dir, "docs/models");
    std::filesystem::remove_all(dir);
}
