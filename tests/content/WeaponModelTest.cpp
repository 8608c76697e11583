// The weapons' glTF models as the templates name them: each one loads, is the size of its class,
// has its muzzle at the barrel's end and its sight on a clear line of sight, and each weapon of a
// family looks its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "content/WeaponModels.h"
#include "content/WeaponPose.h"
#include "content/WeaponTemplates.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/Paths.h"
#include "platform/model/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

using namespace platform;

namespace {

class WeaponModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        Model::ClearCache();
        ASSERT_EQ(content::RegisterWeaponTemplates(), 20);
    }
    void TearDown() override { Engine::Instance().Reset(); }
};

// Whether the ray from o along +z meets a triangle of the model (Moller-Trumbore).
bool RayHits(const Model& m, Vector3 o) {
    const Vector3 d(0, 0, 1);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
        const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-12f) continue;
        const Vector3 t = o - a;
        const float u = glm::dot(t, p) / det;
        if (u < 0 || u > 1) continue;
        const Vector3 q = glm::cross(t, e1);
        const float v = glm::dot(d, q) / det;
        if (v < 0 || u + v > 1) continue;
        if (glm::dot(e2, q) / det > 0) return true;
    }
    return false;
}

struct Family {
    const char* prefix;
    int type;
    float minLength, maxLength;  // metres along the barrel
};
const Family kFamilies[] = {
    {"Pistol", 0, 0.14f, 0.4f}, {"ShotGun", 1, 0.7f, 1.2f}, {"SMG", 2, 0.35f, 0.85f}, {"SR", 3, 0.9f, 1.5f}};

const Family& FamilyOf(const std::string& name) {
    for (const Family& f : kFamilies)
        if (name.rfind(f.prefix, 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(name[std::strlen(f.prefix)])))
            return f;
    return kFamilies[0];
}

}  // namespace

TEST_F(WeaponModelTest, EveryWeaponsModelFitsItsClassWithTheMuzzleAtTheBarrelsEnd) {
    std::map<int, std::set<std::string>> looks;
    std::map<int, int> count;
    float longest[4] = {}, shortest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (const std::string& name : content::WeaponTemplateNames()) {
        SCOPED_TRACE(name);
        const Family& f = FamilyOf(name);
        auto m = content::WeaponModel(name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->file, "models/weapons/" + name + ".glb");
        // Static, or a root and one moving part whose clips are shots and reloads.
        EXPECT_LE(m->joints.size(), 2u);
        for (const ModelClip& c : m->clips)
            EXPECT_TRUE(c.name == "AimShoot" || c.name == "Reload" || c.name == "Reload 0") << c.name;
        const ModelMarker* muzzle = m->FindMarker("Muzzle");
        const ModelMarker* sight = m->FindMarker("Sight");
        ASSERT_TRUE(muzzle && sight);
        const Vector3 size = m->boundsMax - m->boundsMin;
        EXPECT_GE(size.z, f.minLength);
        EXPECT_LE(size.z, f.maxLength);
        EXPECT_LT(size.x, 0.12f) << "wider than a weapon";
        EXPECT_LT(size.y, 0.4f) << "taller than a weapon";
        EXPECT_GT(m->boundsMin.z, -0.6f) << "the stock reaches through the eye";
        longest[f.type] = std::max(longest[f.type], size.z);
        shortest[f.type] = std::min(shortest[f.type], size.z);

        // The muzzle flash sits just off the barrel's end: the frontmost faces are the barrel's,
        // round the bore the muzzle point lies on.
        const Vector3 mz = muzzle->position;
        EXPECT_GE(mz.z, m->boundsMax.z - 1e-3f);
        EXPECT_LE(mz.z, m->boundsMax.z + 0.02f);
        EXPECT_LT(mz.y, -0.01f) << "the bore is not under the line of sight";
        int front = 0;
        for (const ModelVertex& v : m->vertices)
            if (v.position.z > m->boundsMax.z - 0.004f) {
                ++front;
                EXPECT_LT(glm::length(Vector2(v.position.x - mz.x, v.position.y - mz.y)), 0.03f)
                    << "something stands ahead of the barrel at " << v.position.x << "," << v.position.y;
            }
        EXPECT_GT(front, 0);

        // The sight's aiming point is on the line of sight. Looking from behind the weapon, a red
        // dot's window is clear all the way; a scope's axis runs inside its tube.
        EXPECT_FLOAT_EQ(sight->position.x, 0);
        EXPECT_FLOAT_EQ(sight->position.y, 0);
        if (f.type != 3) {
            EXPECT_FALSE(RayHits(*m, Vector3(0, 0, m->boundsMin.z - 0.01f)))
                << "the line of sight is blocked";
            EXPECT_TRUE(RayHits(*m, Vector3(0, mz.y, m->boundsMin.z - 0.01f))) << "no barrel along the bore";
        } else {
            EXPECT_TRUE(RayHits(*m, Vector3(0, 0, m->boundsMin.z - 0.01f)))
                << "no scope on the line of sight";
            EXPECT_GT(m->boundsMax.y, 0.015f) << "the scope's top is missing";
        }

        // A weapon's look: its triangles and its colours.
        double colour = 0;
        for (const ModelVertex& v : m->vertices) colour += v.color.r * 3 + v.color.g * 5 + v.color.b * 7;
        looks[f.type].insert(std::to_string(m->vertices.size()) + "/" + std::to_string(std::lround(colour)));
        ++count[f.type];
    }
    for (const Family& f : kFamilies) {
        EXPECT_EQ(looks[f.type].size(), static_cast<size_t>(count[f.type])) << f.prefix << ": two look alike";
        EXPECT_GT(count[f.type], 3) << f.prefix;
    }
    // Sizes read at a glance: pistol < SMG < shotgun < sniper rifle.
    EXPECT_LT(longest[0], shortest[2]);
    EXPECT_LT(longest[2], shortest[1]);
    EXPECT_LT(longest[1] - 0.1f, shortest[3]);
}

// The working parts hang where the file's markers say; without a model the weapon still has them.
TEST_F(WeaponModelTest, TheAnchorsStandOnTheModelsMarkers) {
    GameObject* arms = GameObject::Create("Arms");
    auto m = content::WeaponModel("SR07");
    ASSERT_TRUE(m);
    content::WeaponModelAnchors a = content::BuildWeaponModel(*arms, 3, m);
    ASSERT_TRUE(a.model && a.muzzle && a.sight);
    EXPECT_EQ(a.model->GetComponent<ModelRenderer>()->model, m);
    EXPECT_FALSE(a.model->GetComponent<ModelRenderer>()->castShadows);
    const Vector3 d = a.muzzle->transform().localPosition() - m->FindMarker("Muzzle")->position;
    EXPECT_LT(glm::length(d), 1e-5f);
    EXPECT_LT(glm::length(a.sight->transform().localPosition() - m->FindMarker("Sight")->position), 1e-5f);

    content::WeaponModelAnchors none = content::BuildWeaponModel(*arms, 1, nullptr);
    ASSERT_TRUE(none.model && none.muzzle && none.sight);
    EXPECT_EQ(none.model->GetComponent<ModelRenderer>(), nullptr);
    EXPECT_GT(none.muzzle->transform().localPosition().z, 0.2f);
}

// A pump shotgun works its pump and a rifle its bolt after a shot, following the weapon's state
// machine on the holder above the model; both are home again once the shot is over.
TEST_F(WeaponModelTest, PumpAndBoltCycleThroughTheShot) {
    struct Case {
        const char* weapon;
        const char* animator;
        int type;
        const char* joint;
        float at;  // seconds into the shot when the part is furthest out
    } cases[] = {{"ShotGun01", "animators/weapon_shotgun", 1, "pump", 0.52f},
                 {"SR03", "animators/weapon_sr", 3, "bolt", 0.32f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        GameObject* holder = GameObject::Create("Weapon");
        auto* an = holder->AddComponent<Animator>(AnimatorController::Load(c.animator));
        content::WeaponModelAnchors a =
            content::BuildWeaponModel(*holder, c.type, content::WeaponModel(c.weapon));
        auto* r = a.model->GetComponent<ModelRenderer>();
        ASSERT_TRUE(r && r->model);
        int joint = -1;
        for (size_t i = 0; i < r->model->joints.size(); ++i)
            if (r->model->joints[i].name == c.joint) joint = static_cast<int>(i);
        ASSERT_GE(joint, 0);
        // The part's handle: the bolt's knob sits out to the right; the pump on its own axis.
        const Vector3 bind = r->model->joints[static_cast<size_t>(joint)].rest.translation;
        const Vector3 handle = bind + (c.type == 3 ? Vector3(0.055f, -0.015f, 0) : Vector3(0));
        auto where = [&] {
            const std::vector<Matrix4x4>& p = r->Palette();
            return Vector3(p[static_cast<size_t>(joint)] * Vector4(handle, 1.f));
        };
        EXPECT_LT(glm::length(where() - handle), 1e-5f) << "moved at rest";
        an->Play("AimShoot");
        for (float t = 0; t < c.at; t += 1 / 60.f) Engine::Instance().Frame(1 / 60.f);
        const Vector3 out = where();
        EXPECT_LT(out.z, handle.z - 0.04f) << "not drawn back";
        if (c.type == 3) {
            EXPECT_GT(out.y, handle.y + 0.02f) << "the bolt is not lifted";
        }
        for (int i = 0; i < 90; ++i) Engine::Instance().Frame(1 / 60.f);
        EXPECT_LT(glm::length(where() - handle), 1e-3f) << "not home after the shot";
    }
}
