#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/model/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

std::string Bytes(const std::string& assetPath) {
    std::ifstream in(std::string(TRAILSCOPE_SOURCE_ASSETS) + "/" + assetPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Vector3 Origin(const Matrix4x4& m) { return Vector3(m[3]); }

int JointIndex(const Model& m, const std::string& name) {
    for (size_t i = 0; i < m.joints.size(); ++i)
        if (m.joints[i].name == name) return static_cast<int>(i);
    return -1;
}

// A glTF binary of one triangle (file space (0,0,0), (1,0,0), (0,1,0)) on a node moved by
// (1, 2, 3), and an empty node "Tip" at (0, 0.5, 0) under an empty node "Arm" at (1, 0, 0).
std::string PlacedTriangle() {
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string bin(reinterpret_cast<const char*>(pos), sizeof pos);
    std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
        R"("nodes":[{"name":"Part","mesh":0,"translation":[1,2,3]},{"name":"Arm","translation":[1,0,0],"children":[2]},)"
        R"({"name":"Tip","translation":[0,0.5,0]}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],"buffers":[{"byteLength":36}]})";
    while (json.size() % 4) json += ' ';
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    return u32(0x46546C67) + u32(2) + u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size())) +
           u32(static_cast<uint32_t>(json.size())) + u32(0x4E4F534A) + json +
           u32(static_cast<uint32_t>(bin.size())) + u32(0x004E4942) + bin;
}

}  // namespace

// Node transforms place a static mesh and the empty nodes (markers) in the game's mirrored space:
// a file point (x, y, z) is the game's (-x, y, z), whatever node it hangs under.
TEST(ModelTest, NodesPlaceStaticMeshesAndMarkersMirrored) {
    const Model m = Model::FromGlb(PlacedTriangle(), "test.glb");
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_TRUE(m.joints.empty());
    const Vector3 want[] = {{-1, 2, 3}, {-2, 2, 3}, {-1, 3, 3}};
    for (const Vector3& w : want) {
        bool found = false;
        for (const ModelVertex& v : m.vertices) found |= glm::length(v.position - w) < 1e-5f;
        EXPECT_TRUE(found) << w.x << "," << w.y << "," << w.z;
    }
    const ModelMarker* tip = m.FindMarker("Tip");
    ASSERT_TRUE(tip);
    EXPECT_LT(glm::length(tip->position - Vector3(-1, 0.5f, 0)), 1e-5f);
    ASSERT_TRUE(m.FindMarker("Arm"));
    EXPECT_FALSE(m.FindMarker("Part")) << "a mesh node is no marker";
    EXPECT_FALSE(m.FindMarker("Muzzle"));
}

// A generated species read back: its skeleton, clips and bounds are what the generator wrote
// and what the template's colliders were sized for, and its clips move the right joints.
TEST(ModelTest, GeneratedSpeciesReadsBackWithSkeletonClipsAndBounds) {
    const Model m = Model::FromGlb(Bytes("models/animals/deer.glb"), "models/animals/deer.glb");
    ASSERT_EQ(m.joints.size(), 13u);
    for (size_t i = 0; i < m.joints.size(); ++i)
        EXPECT_LT(m.joints[i].parent, static_cast<int>(i)) << "parents first";
    const int root = JointIndex(m, "root"), head = JointIndex(m, "head"), neck = JointIndex(m, "neck");
    const int legFL = JointIndex(m, "legFL"), shinFL = JointIndex(m, "shinFL");
    ASSERT_GE(root, 0);
    ASSERT_GE(head, 0);
    ASSERT_GE(shinFL, 0);
    EXPECT_EQ(m.joints[static_cast<size_t>(head)].parent, neck);
    EXPECT_EQ(m.joints[static_cast<size_t>(shinFL)].parent, legFL);
    struct {
        const char* name;
        float duration;
    } clips[] = {{"Idle", 2.4f},   {"Walk", 1.0f}, {"Run", 0.55f},
                 {"Attack", 1.1f}, {"Hit", 0.6f},  {"Death", 1.4f}};
    EXPECT_EQ(m.clips.size(), std::size(clips));
    for (const auto& c : clips) {
        const ModelClip* clip = m.FindClip(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_NEAR(clip->duration, c.duration, 1e-4f) << c.name;
    }
    // Stands on the ground, head forward (+z), antlers on top: about the template's 2.4 m.
    EXPECT_NEAR(m.boundsMin.y, 0.f, 0.01f);
    EXPECT_GT(m.boundsMax.y, 2.2f);
    EXPECT_LT(m.boundsMax.y, 2.6f);
    EXPECT_GT(m.boundsMax.z, 1.2f);
    EXPECT_NEAR(m.boundsMin.x, -m.boundsMax.x, 1e-4f);  // left and right alike after the mirror
    // The rest pose skins every vertex where it is; a walk swings the front leg but not the root.
    std::vector<JointPose> pose;
    std::vector<Matrix4x4> palette;
    m.Sample(nullptr, 0.f, pose);
    m.Palette(pose, palette);
    for (const Matrix4x4& j : palette) EXPECT_LT(glm::length(Origin(j)), 1e-4f);
    m.Sample(m.FindClip("Walk"), 0.25f, pose);
    m.Palette(pose, palette);
    const Vector3 hoof = Vector3(palette[static_cast<size_t>(shinFL)] * Vector4(0.2f, 0.05f, 0.4f, 1.f));
    EXPECT_GT(glm::length(hoof - Vector3(0.2f, 0.05f, 0.4f)), 0.1f) << "the front hoof does not move";
    EXPECT_LT(std::fabs(Origin(palette[static_cast<size_t>(root)]).x), 1e-3f);
    // Death ends with the deer on its side: the body's joint turned well away from upright.
    m.Sample(m.FindClip("Death"), 1.4f, pose);
    m.Palette(pose, palette);
    const Vector3 up = glm::mat3(palette[static_cast<size_t>(JointIndex(m, "body"))]) * Vector3(0, 1, 0);
    EXPECT_LT(up.y, 0.3f);
}

// Broken, truncated or oversized files are refused with the file named, never a crash.
TEST(ModelTest, BrokenFilesAreRefusedNamingTheFile) {
    const std::string good = Bytes("models/animals/rabbit.glb");
    ASSERT_GT(good.size(), 1000u);
    std::string badChunk = good;
    badChunk[12 + 8] = '!';  // the JSON chunk no longer parses
    std::string pastBuffer = good;
    // Claim a longer binary chunk than the file holds.
    const uint32_t jsonLen = *reinterpret_cast<const uint32_t*>(&good[12]);
    const size_t binHeader = 20 + jsonLen;
    *reinterpret_cast<uint32_t*>(&pastBuffer[binHeader]) = 0x7fffffff;
    const std::string cases[] = {"",       "not a model", good.substr(0, good.size() / 2),
                                 badChunk, pastBuffer,    std::string(ModelBounds::maxBytes + 1, 'x')};
    for (const std::string& bytes : cases) {
        try {
            Model::FromGlb(bytes, "models/animals/rabbit.glb");
            ADD_FAILURE() << "accepted a broken file of " << bytes.size() << " bytes";
        } catch (const GameError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("models/animals/rabbit.glb: ", 0), 0u) << e.what();
        }
    }
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    Model::ClearCache();
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failure is remembered, not re-read
        try {
            Model::Load("models/animals/unicorn.glb");
            ADD_FAILURE() << "a missing model loaded";
        } catch (const GameError& e) {
            EXPECT_STREQ(e.what(), "models/animals/unicorn.glb: model file is missing");
        }
    }
    EXPECT_THROW(Model::Load("../outside.glb"), GameError);
}

// The renderer plays the animator's states by clip name and cross-fades them; an animation
// event of the state being left still fires at its normalised time in the middle of the fade.
TEST(ModelTest, AnimatorDrivesClipsAndEventsFireThroughACrossFade) {
    Engine::Instance().Reset();
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    auto controller = std::make_shared<AnimatorController>(AnimatorController::Parse(R"({
        "name": "test",
        "parameters": [{"name": "run", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "default": "walk",
            "states": [
                {"name": "walk", "clip": "Walk", "length": 1.0, "loop": true,
                 "events": [{"time": 0.5, "function": "Step"}]},
                {"name": "run", "clip": "Run", "length": 0.55, "loop": true}],
            "anyState": [{"to": "run", "conditions": [{"param": "run", "mode": "if"}], "duration": 0.4}]}]})",
                                                                                     "test.json"));
    GameObject* go = GameObject::Create("deer");
    auto* an = go->AddComponent<Animator>(controller);
    auto* r = go->AddComponent<ModelRenderer>();
    r->model = Model::Load("models/animals/deer.glb");
    an->Play("walk", 0, 0.3f);
    r->Palette();
    EXPECT_EQ(r->playback.clip, "Walk");
    EXPECT_NEAR(r->playback.time, 0.3f, 1e-4f);
    EXPECT_TRUE(r->playback.nextClip.empty());

    float firedAt = -1.f, blendAtFire = -1.f, elapsed = 0.f;
    int fired = 0;
    an->AddEventHandler("Step", [&] {
        ++fired;
        firedAt = elapsed;
    });
    an->SetTrigger("run");
    for (int i = 0; i < 10; ++i) {  // 0.5 s in steps of 0.05 s: the fade takes 0.4 s
        elapsed += 0.05f;
        const int before = fired;
        an->Advance(0.05f);
        const auto& palette = r->Palette();
        EXPECT_EQ(palette.size(), 13u);
        if (fired != before) blendAtFire = r->playback.blend;
        if (i == 4) {  // the trigger starts the fade on the first step; 0.2 s later it is half way
            EXPECT_TRUE(an->IsInTransition(0));
            EXPECT_EQ(r->playback.clip, "Walk");
            EXPECT_EQ(r->playback.nextClip, "Run");
            EXPECT_NEAR(r->playback.blend, 0.5f, 0.02f);
        }
    }
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(firedAt, 0.2f, 0.026f);  // walk's 0.3 + 0.2 s = its normalised 0.5
    EXPECT_NEAR(blendAtFire, 0.5f, 0.13f);
    EXPECT_EQ(r->playback.clip, "Run");
    EXPECT_TRUE(r->playback.nextClip.empty());
    Engine::Instance().Reset();
}
