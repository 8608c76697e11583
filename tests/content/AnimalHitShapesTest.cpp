// A shot lands where the animal is drawn: the hit shapes ride on the model's bones, so every part of
// the torso, the neck and the head that the player sees takes the shot, in every pose, and the head
// is still the head.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "animals/GroundAniBase.h"
#include "battle/WaveManager.h"
#include "content/AnimalTemplate.h"
#include "content/BoneHitShapes.h"
#include "data/MyData.h"
#include "platform/io/Paths.h"
#include "platform/model/Model.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

using namespace platform;

namespace {

class AnimalHitShapes : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Instance().Reset();
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        game::MyData::InitMyData();
        content::RegisterAnimalTemplates();
    }
    void TearDown() override { Engine::Instance().Reset(); }

    // The species standing at the origin in `clip` at `time`, its hit shapes placed for that pose.
    GameObject* Pose(const std::string& species, const std::string& clip, float time) {
        GameObject* go = Resources::Instantiate(game::WaveManager::GroundTemplatePath(species));
        if (!go) return nullptr;
        auto* r = go->GetComponent<ModelRenderer>();
        r->followAnimator = false;
        r->playback.clip = clip;
        r->playback.time = time;
        go->GetComponent<content::BoneHitShapes>()->Follow();
        Physics::SyncTransforms();  // as the next fixed step does
        return go;
    }
    static int Joint(const Model& m, const char* name) {
        for (size_t i = 0; i < m.joints.size(); ++i)
            if (m.joints[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // What a ray from `from` towards `to` strikes first: "" for nothing, "other" for something
    // not of `animal`, else the struck object's name.
    static std::string Strike(GameObject* animal, Vector3 from, Vector3 to) {
        RaycastHit hit;
        if (!Physics::Raycast(from, Normalized(to - from), hit, 100.f) || !hit.collider) return "";
        GameObject* go = hit.collider->gameObject();
        if (go->GetComponentInParent<game::GroundAniBase>() != animal->GetComponent<game::GroundAniBase>())
            return "other";
        return go->name;
    }
};

const char* const kSpecies[] = {"rabbit", "deer",  "fox",    "goat",  "boar", "antelope", "wolf",
                                "elk",    "moose", "cougar", "bison", "bear", "lion",     "rhino"};

}  // namespace

// Every vertex of the torso, neck and head (the head without antlers, horns and ears), a little
// inside the surface, taken by a shot from the side and from above-front, grazing (head down),
// walking and running: the torso and the neck take it as the body, the head as the head.
TEST_F(AnimalHitShapes, EveryVisiblePartOfEverySpeciesTakesTheShotInEveryPose) {
    struct PoseCase {
        const char* clip;
        float at;  // share of the clip's length
    };
    const PoseCase poses[] = {{"Idle", 0.f}, {"Idle", 0.25f}, {"Walk", 0.3f}, {"Run", 0.6f}};
    std::ostringstream misses;
    for (const char* species : kSpecies) {
        for (const PoseCase& p : poses) {
            const auto model = Model::Load("models/animals/" + std::string(species) + ".glb");
            const ModelClip* clip = model->FindClip(p.clip);
            ASSERT_TRUE(clip) << species << " " << p.clip;
            GameObject* go = Pose(species, p.clip, p.at * clip->duration);
            ASSERT_TRUE(go) << species;
            auto* r = go->GetComponent<ModelRenderer>();
            const std::vector<Matrix4x4> palette = r->Palette();
            const int body = Joint(*model, "body"), neck = Joint(*model, "neck"),
                      head = Joint(*model, "head");
            ASSERT_GE(std::min({body, neck, head}), 0) << species;
            // Each part's middle in this pose: the points are taken a fifth of the way towards it.
            Vector3 centre[3] = {Vector3(0.f), Vector3(0.f), Vector3(0.f)};
            int count[3] = {0, 0, 0};
            auto part = [&](int joint) {
                return joint == body ? 0 : joint == neck ? 1 : joint == head ? 2 : -1;
            };
            // The head proper: within the head sphere (antlers, horns and ears stand out of it).
            std::vector<std::pair<int, Vector3>> points;
            const Vector3 headCentre = go->transform().Find("head")->position();
            const float headRadius =
                go->transform().Find("head")->gameObject()->GetComponent<SphereCollider>()->radius;
            for (const ModelVertex& v : model->vertices) {
                const int j = static_cast<int>(v.joints[0]);
                const int k = part(j);
                if (k < 0) continue;
                const Vector3 at = Vector3(palette[j] * Vector4(v.position, 1.f));
                if (k == 2 && Distance(at, headCentre) > headRadius * 1.1f) continue;  // antlers, horns, ears
                centre[k] += at;
                ++count[k];
                points.emplace_back(k, at);
            }
            for (int k = 0; k < 3; ++k) ASSERT_GT(count[k], 0) << species << " part " << k;
            for (auto& c : centre) c /= static_cast<float>(std::max(1, count[&c - centre]));
            int missed = 0, total = 0, headAsBody = 0, heads = 0;
            for (const auto& [k, at] : points) {
                const Vector3 aim = Lerp(at, centre[k], 0.2f);
                for (const Vector3 dir : {Vector3(1.f, 0.f, 0.f), Normalized(Vector3(0.f, -0.3f, -1.f))}) {
                    const std::string got = Strike(go, aim - dir * 30.f, aim);
                    ++total;
                    if (got.empty() || got == "other") ++missed;
                    if (k == 2) {
                        ++heads;
                        if (got != "head") ++headAsBody;
                    }
                }
            }
            // A few vertices on a part's rim are outside any simple shape: at most 3 in 100.
            if (missed * 100 > total * 3)
                misses << species << " " << p.clip << "@" << p.at << ": " << missed << " of " << total
                       << " shots missed\n";
            // The head's own shape takes the shots on the head (from the side, its front half can
            // show the neck first in a grazing pose: at most 1 in 5).
            if (headAsBody * 5 > heads)
                misses << species << " " << p.clip << "@" << p.at << ": " << headAsBody << " of " << heads
                       << " head shots not on the head\n";
            DestroyImmediate(go);
        }
    }
    EXPECT_EQ(misses.str(), "");
}

// A dead animal takes no more shots on any of its parts.
TEST_F(AnimalHitShapes, ADeadAnimalsPartsAllStopTakingShots) {
    GameObject* go = Pose("deer", "Idle", 0.f);
    ASSERT_TRUE(go);
    for (const char* name : {"head", "neck", "spine"}) ASSERT_TRUE(go->transform().Find(name)) << name;
    go->GetComponent<game::GroundAniBase>()->Attacked(1000000);
    for (int i = 0; i < 30; ++i) Engine::Instance().Frame(1.f / 60.f);
    for (Collider* c : go->GetComponentsInChildren<Collider>(true))
        EXPECT_FALSE(c->enabled()) << c->gameObject()->name;
}
