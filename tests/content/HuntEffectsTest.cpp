// The hunt's visuals without a window: the weapon's pose, the sight overlay's
// picture, the layered effects and the fallen tree's stump.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/EffectBurst.h"
#include "content/HuntEffects.h"
#include "data/WeaponType.h"
#include "platform/io/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/scene/Resources.h"
#include "platform/time/Time.h"
#include "support/SightRig.h"
#include "support/UiArea.h"

using namespace platform;

namespace {

class HuntVisualsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Screen::SetSize(540, 960);
        holder = GameObject::Create("SceneCamera");
    }
    void TearDown() override { Engine::Instance().Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Instance().Frame(1 / 60.f);
    }
    // The strongest alpha of this frame's UI triangles over a screen point.
    static float CoverAt(Vector2 p) {
        float best = 0;
        for (const UiCommand& c : UiRenderList::Current().commands()) {
            if (c.type != UiCommand::Type::Triangles) continue;
            for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
                Vector2 a = c.vertices[i].position, b = c.vertices[i + 1].position,
                        d = c.vertices[i + 2].position;
                auto side = [](Vector2 p0, Vector2 p1, Vector2 q) {
                    return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
                };
                float s1 = side(a, b, p), s2 = side(b, d, p), s3 = side(d, a, p);
                bool in = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
                if (in && Area({c.vertices[i], c.vertices[i + 1], c.vertices[i + 2]}) > 1e-3f)
                    best = std::max(best, std::min({c.vertices[i].color.a, c.vertices[i + 1].color.a,
                                                    c.vertices[i + 2].color.a}));
            }
        }
        return best;
    }
    GameObject* holder = nullptr;
};

TEST_F(HuntVisualsTest, RaisingPutsTheSightOnTheScopeCameraAxisAndAShotKicksItBack) {
    SightRig rig = BuildSightRig(*holder, 1, "ShotGun01", 40);
    auto* pose = rig.anchors.model->GetComponent<content::WeaponPose>();
    Frames(2);
    auto sightOnScreen = [&] {
        return rig.camera->WorldToScreenPoint(rig.anchors.sight->transform().position());
    };
    Vector3 rest = sightOnScreen();
    EXPECT_GT(rest.x, 270 + 20) << "at rest the weapon sits to the right";
    EXPECT_LT(rest.y, 480 - 20) << "and low";
    EXPECT_FLOAT_EQ(pose->raise(), 0);
    // Its picture is drawn smaller towards the corner; where it stands (and aims) is the pose's.
    EXPECT_LT(rig.camera->overlayScale, 0.8f);
    EXPECT_GT(rig.camera->overlayScale, 0.5f);
    EXPECT_EQ(rig.anchors.model->transform().localPosition(), pose->restPosition());

    rig.animator->Play("Aim", 0, 0.5f);
    Frames(1);
    EXPECT_GT(pose->raise(), 0.4f);
    EXPECT_LT(pose->raise(), 1.0f);
    rig.animator->Play("Aim", 0, 1.0f);
    Frames(1);
    Vector3 aimed = sightOnScreen();
    EXPECT_NEAR(aimed.x, 270, 0.5f);
    EXPECT_NEAR(aimed.y, 480, 0.5f);
    EXPECT_GT(aimed.z, rig.camera->nearClipPlane);
    // Raised, the weapon is drawn with the camera's own projection: the sight where the dot is.
    EXPECT_EQ(rig.camera->overlayScale, 1.0f);
    EXPECT_EQ(rig.camera->overlayProjectionMatrix(), rig.camera->projectionMatrix());

    float z = rig.anchors.model->transform().localPosition().z;
    rig.animator->Play("AimShoot", 0, 0);
    Frames(1);
    EXPECT_LT(rig.anchors.model->transform().localPosition().z, z - 0.03f) << "no recoil";
    // The shot's state ends: the weapon eases down over a moment rather than jumping.
    rig.animator->Play("Idle", 0, 0);
    Frames(1);
    EXPECT_GT(pose->raise(), 0.7f);
    Frames(12);
    EXPECT_FLOAT_EQ(pose->raise(), 0);
}

TEST_F(HuntVisualsTest, ScopePictureDarkensAllButTheLensWithFineLinesThroughItsCentre) {
    SightRig rig = BuildSightRig(*holder, 3, "SR01", 14);
    bool aim = false;
    rig.overlay->aiming = [&] { return aim; };
    Frames(3);
    EXPECT_FLOAT_EQ(CoverAt({5, 5}), 0) << "drawn while not aiming";
    aim = true;
    Frames(3);
    EXPECT_GT(rig.overlay->alpha(), 0);
    EXPECT_LT(rig.overlay->alpha(), 1) << "no fade-in";
    Frames(10);
    ASSERT_FLOAT_EQ(rig.overlay->alpha(), 1);
    const auto lens = content::SightOverlay::LensFor(540, 960);
    const Vector2 c = lens.centre;
    for (Vector2 corner : {Vector2{2, 2}, Vector2{538, 2}, Vector2{2, 958}, Vector2{538, 958}})
        EXPECT_GT(CoverAt(corner), 0.95f) << corner.x << "," << corner.y;
    EXPECT_GT(CoverAt({c.x, c.y + lens.radius + 3}), 0.95f) << "the tube reaches the lens";
    EXPECT_LT(CoverAt({c.x + 30, c.y + 30}), 0.05f) << "the lens is not clear";
    EXPECT_GT(CoverAt({c.x + 30, c.y}), 0.8f) << "no horizontal line";
    EXPECT_GT(CoverAt({c.x, c.y + 30}), 0.8f) << "no vertical line";
    EXPECT_LT(CoverAt({c.x + 30, c.y + 3}), 0.05f) << "the lines are not fine";
    // The rifle model is hidden behind the picture and comes back when it lowers.
    auto shown = [&] {
        int on = 0;
        for (auto* r : rig.anchors.model->GetComponentsInChildren<ModelRenderer>(true)) on += r->enabled();
        return on;
    };
    EXPECT_EQ(shown(), 0);
    aim = false;
    Frames(12);
    EXPECT_EQ(shown(), 1);
    // While its camera is blanked (bullet time), nothing is drawn.
    aim = true;
    rig.camera->cullingMask = 0;
    UiRenderList::Current().Clear();  // the backend clears it once drawn
    Frames(12);
    EXPECT_FLOAT_EQ(CoverAt({2, 2}), 0);
}

TEST_F(HuntVisualsTest, RedDotSitsWhereTheScopeCameraSeesTheSightPoint) {
    SightRig rig = BuildSightRig(*holder, 2, "SMG01", 40);
    rig.overlay->aiming = [] { return true; };
    Frames(12);  // at rest: the dot follows the sight to the lower right
    Vector3 p = rig.camera->WorldToScreenPoint(rig.anchors.sight->transform().position());
    EXPECT_GT(CoverAt({p.x, p.y}), 0.9f);
    EXPECT_LT(CoverAt({270, 480}), 0.05f);
    EXPECT_LT(CoverAt({2, 2}), 0.05f) << "no scope picture for an SMG";
}

TEST_F(HuntVisualsTest, FlashAndGroundHitPlayAsOneAndTheDustRisesWhateverTheParent) {
    GameObject* muzzle = GameObject::Create("Muzzle");
    ParticleEmitter& flash = content::BuildMuzzleFlash(*muzzle);
    GameObject* light = GameObject::Create("ShowModelLight");
    light->transform().SetRotation(Euler(50, -30, 0));  // a sun-like light points down
    GameObject& hit = content::BuildGroundHitEffect(*light);
    Frames(2);
    auto* flashLight = muzzle->GetComponentInChildren<Light>();
    ASSERT_TRUE(flashLight);
    EXPECT_FLOAT_EQ(flashLight->intensity, 0);
    flash.Play();
    for (auto* e : hit.GetComponentsInChildren<ParticleEmitter>(true)) e->Clear();
    hit.GetComponent<ParticleEmitter>()->Play();
    Frames(2);  // the layers under the top emitter start with it, the next frame at the latest
    EXPECT_GT(flashLight->intensity, 0);
    int flashParticles = 0;
    for (auto* e : muzzle->GetComponentsInChildren<ParticleEmitter>(true)) {
        EXPECT_GT(e->particleCount(), 0) << e->gameObject()->name << " did not fire with the flash";
        flashParticles += e->particleCount();
    }
    EXPECT_LT(flashParticles, 40);
    float vy = 0;
    int n = 0;
    for (auto* e : hit.GetComponentsInChildren<ParticleEmitter>(true)) {
        EXPECT_GT(e->particleCount(), 0) << e->gameObject()->name;
        for (const Particle& q : e->particles()) vy += q.velocity.y, ++n;
    }
    EXPECT_GT(vy / std::max(1, n), 0.5f) << "the hit's dust and chips do not fly up";
    // A moment later the flash is over, light and all.
    Frames(10);
    EXPECT_FLOAT_EQ(flashLight->intensity, 0);
    EXPECT_FALSE(flash.isPlaying());
}

TEST_F(HuntVisualsTest, StumpStandsUprightWhereTheFallenTreeStoodAsWideAsItsTrunk) {
    content::RegisterHuntEffectTemplates();
    GameObject* tree = GameObject::Create("Tree_0");
    tree->tag = "Tree";
    tree->transform().SetPosition({10, 2, 5});
    tree->AddComponent<CapsuleCollider>(0.4f, 6.f, Vector3(0, 3, 0));
    tree->transform().SetRotation(Euler(0, 30, 90));  // lying on its side
    GameObject* stump = Resources::Instantiate("Tree/jida-shu", &tree->transform());
    ASSERT_TRUE(stump);
    Frames(2);
    EXPECT_NEAR(Angle(stump->transform().up(), Vec3::up), 0, 0.5f);
    Vector3 at = stump->transform().position();
    EXPECT_NEAR(at.x, 10, 1e-3f);
    EXPECT_NEAR(at.z, 5, 1e-3f);
    EXPECT_NEAR(stump->transform().lossyScale().x * 0.5f, 0.88f, 0.01f);  // 2.2 x the trunk's radius
    auto* dust = stump->GetComponentInChildren<ParticleEmitter>();
    ASSERT_TRUE(dust);
    EXPECT_GT(dust->particleCount(), 0);
    // It goes down with the sinking tree.
    tree->transform().SetPosition({10, 1, 5});
    Frames(1);
    EXPECT_NEAR(stump->transform().position().y, 1, 1e-3f);
}

}  // namespace
