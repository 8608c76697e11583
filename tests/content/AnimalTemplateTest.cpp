/*
 * Checks animal templates from file to live object, and then a bird in flight. The fixture points
 * the asset path at the source tree, fills the species table and registers the templates; one test
 * instantiates each table row and compares its components with the species' JSON, read separately.
 * Another feeds broken text to the parser and compares the exact error. The last steps an eagle
 * frame by frame to see when it glides.
 */
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "animals/MyBloodUI.h"
#include "battle/WaveManager.h"
#include "content/AnimalTemplate.h"
#include "data/MyData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/model/Model.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

using namespace platform;

namespace {

class AnimalTemplates : public ::testing::Test {
protected:
    // The asset path has to be set before registration, because the templates come from files
    // under it.
    void SetUp() override {
        Engine::Instance().Reset();
        Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        game::MyData::InitMyData();
        registered = content::RegisterAnimalTemplates();
    }
    void TearDown() override { Engine::Instance().Reset(); }
    // Reads the species file directly instead of through AnimalTemplate, so the expected values do
    // not pass through the parser being tested. If the file cannot be opened, parse throws and the
    // test fails.
    static nlohmann::json File(const std::string& name) {
        std::ifstream in(std::string(TRAILSCOPE_SOURCE_ASSETS) + "/templates/" + name + ".json");
        return nlohmann::json::parse(in);
    }
    int registered = 0;
};

}  // namespace

TEST_F(AnimalTemplates, EveryTableSpeciesIsBuiltWithItsBodyAndValues) {
    // With an empty table the loop below would check nothing and pass, so the test stops here
    // instead.
    ASSERT_FALSE(game::MyData::myenemydatas.empty());
    EXPECT_EQ(registered, static_cast<int>(game::MyData::myenemydatas.size()));
    for (const auto& row : game::MyData::myenemydatas) {
        // The path comes from WaveManager's own functions, so a template registered under a
        // different path fails the HasTemplate check.
        const std::string path = row.bird ? game::WaveManager::BirdTemplatePath(row.name)
                                          : game::WaveManager::GroundTemplatePath(row.name);
        ASSERT_TRUE(Resources::HasTemplate(path)) << path;
        GameObject* go = Resources::Instantiate(path);
        ASSERT_TRUE(go) << path;
        // Instantiating adds "(Clone)" to the template's name, so deer becomes deer_fixed(Clone).
        EXPECT_EQ(go->name, row.name + "_fixed(Clone)");
        const nlohmann::json f = File(row.name);
        auto* an = go->GetComponent<Animator>();
        ASSERT_TRUE(an && an->controller()) << row.name;
        // Its model is loaded and has every clip its states play.
        auto* model = go->GetComponent<ModelRenderer>();
        ASSERT_TRUE(model && model->model) << row.name;
        // The key is the animator state and the inner "clip" is the name to find in the model; the
        // two can differ, as state run and clip Run do below.
        for (const auto& [state, clip] : f["clips"].items())
            EXPECT_TRUE(model->model->FindClip(clip["clip"].get<std::string>())) << row.name << " " << state;
        if (row.bird) {
            EXPECT_EQ(go->tag, "Bird");
            EXPECT_TRUE(go->GetComponent<SphereCollider>());
            auto* b = go->GetComponent<game::BirdBase>();
            ASSERT_TRUE(b) << row.name;
            EXPECT_FLOAT_EQ(b->wanderSpeed, f["wanderSpeed"].get<float>());
            EXPECT_FLOAT_EQ(b->flightHeight, f["flight"]["height"].get<float>());
            EXPECT_EQ(b->toMovePoint.size(), 2000u);
            EXPECT_TRUE(b->bloodUI);
            EXPECT_TRUE(b->randomRoar && b->hitedSound && b->deathSound) << row.name;
            EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("fly"));
            // The remaining checks are for ground animals. A bird also skips the DestroyImmediate
            // at the end of the loop and stays in the scene until TearDown resets the engine.
            continue;
        }
        EXPECT_EQ(go->tag, "Enemy");
        auto* capsule = go->GetComponent<CapsuleCollider>();
        ASSERT_TRUE(capsule) << row.name;
        EXPECT_FLOAT_EQ(capsule->radius, f["colliders"]["body"]["radius"].get<float>());
        Transform* head = go->transform().Find("head");
        ASSERT_TRUE(head) << row.name;
        EXPECT_TRUE(head->gameObject()->GetComponent<SphereCollider>());
        EXPECT_TRUE(go->GetComponent<NavMeshAgent>());
        EXPECT_EQ(go->GetComponents<AudioSource>().size(), 2u);
        auto* g = go->GetComponent<game::GroundAniBase>();
        ASSERT_TRUE(g) << row.name;
        EXPECT_FLOAT_EQ(g->wanderSpeed, f["wanderSpeed"].get<float>());
        EXPECT_FLOAT_EQ(g->fleeSpeed, f["fleeSpeed"].get<float>());
        EXPECT_FLOAT_EQ(g->wanderAniSpeedRatio, f["wanderAniSpeedRatio"].get<float>());
        EXPECT_EQ(g->notHaveIdleAni, f["notHaveIdleAni"].get<bool>());
        EXPECT_EQ(g->notHaveHitedAni, f["notHaveHitedAni"].get<bool>());
        EXPECT_EQ(g->notHaveAttackAni, f["notHaveAttackAni"].get<bool>());
        // Compared with a constant, not with the species file like the values above it.
        EXPECT_EQ(g->angleMovein, 40.f);
        ASSERT_TRUE(g->bloodUI);
        EXPECT_TRUE(g->footStepAudio && g->otherAudio);
        EXPECT_TRUE(g->randomRoar && g->hitedSound && g->deathSound && g->attackSound && g->footStepSound)
            << row.name;
        // The species' clip names and lengths are in its copy of the controller.
        an->Play("run");
        // Play takes effect at once, so the new state can be read without running a frame.
        EXPECT_EQ(an->GetCurrentClipName(0), "Run");
        an->Play("attack");
        EXPECT_NEAR(an->GetCurrentAnimatorStateInfo(0).length, f["clips"]["attack"]["length"].get<float>(),
                    1e-5f);
        for (const char* trigger : {"idel", "walk", "run", "die", "attack", "attacked"})
            EXPECT_TRUE(an->HasParameter(trigger)) << trigger;
        // The bar hangs at the template's offset above the animal.
        Transform* holder = g->bloodUI->transform().parent();
        EXPECT_NEAR(holder->localPosition().y, f["healthBar"]["offset"][1].get<float>(), 1e-5f);
        DestroyImmediate(go);
    }
}

TEST(AnimalTemplate, BadFilesAreRejectedSayingWhatAndWhere) {
    // The first field is the text to parse and the second is the message expected after the file
    // name. Rows after the "fish" one leave kind out and still expect the complaint about their
    // own field, so a missing kind must not be reported ahead of it. The bounds on lengths, speeds
    // and radii are 0.01, which refuses 0 as well as negative numbers.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[1,2]", "(top): expected an object"},
        {R"({"kind":"ground"})", "name: missing"},
        {R"({"name":"../deer"})", "name: \"../deer\" is not a plain name"},
        {R"({"name":"deer","kind":"fish"})", "kind: \"fish\" is not one of ground, bird"},
        {R"({"name":"deer","wanderSpeed":"fast"})", "wanderSpeed: expected a number, found text"},
        {R"({"name":"deer","fleeSpeed":0})", "fleeSpeed: 0 is below the bound 0.01"},
        {R"({"name":"deer","clips":{"walk":{"length":0}}})", "clips.walk.length: 0 is below the bound 0.01"},
        {R"({"name":"deer","modelFile":"models/../../deer.glb"})",
         "modelFile: \"models/../../deer.glb\" is not a .glb file under models/"},
        {R"({"name":"deer","modelFile":"models/deer.obj"})",
         "modelFile: \"models/deer.obj\" is not a .glb file under models/"},
        {R"({"name":"deer","colliders":{"body":{"radius":-1}}})",
         "colliders.body.radius: -1 is below the bound 0.01"},
        {R"({"name":"deer","sounds":{"hitedSound":3}})", "sounds.hitedSound: expected text, found a number"},
        {R"({"name":"deer","clips":{"walk":2}})", "clips.walk: expected an object, found a number"},
    };
    for (const auto& c : cases) {
        try {
            // Reaching the next line means the bad text was accepted. ADD_FAILURE records that and
            // lets the remaining cases run.
            content::AnimalTemplate::Parse(c.text, "templates/x.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const GameError& e) {
            // The whole message is compared, so rewording an error in the parser means changing
            // the table too.
            EXPECT_EQ(std::string(e.what()), std::string("templates/x.json: ") + c.message);
        }
    }
}

// A calm bird soars between bouts of flapping, cross-fading its model into the glide; a startled
// one flaps at flee speed and does not glide.
TEST_F(AnimalTemplates, ABirdGlidesInCalmFlightAndFlapsWhenStartled) {
    // Stays -1 if the table has no eagle, which the assertion below turns into a clear failure
    // instead of passing a bad id to the bird.
    int id = -1;
    for (const auto& row : game::MyData::myenemydatas)
        if (row.name == "eagle") id = row.id;
    ASSERT_GE(id, 0);
    GameObject* go = Resources::Instantiate(game::WaveManager::BirdTemplatePath("eagle"));
    ASSERT_TRUE(go);
    auto* bird = go->GetComponent<game::BirdBase>();
    auto* an = go->GetComponent<Animator>();
    auto* model = go->GetComponent<ModelRenderer>();
    ASSERT_TRUE(bird && an && model);
    bird->SetBirdEnemyData(10, 50, 0, 5, id);
    bird->SetBird(20, 30, {0, 0, 0}, 12, 30, 8, 16, 0);
    // Runs the given time at 60 frames a second, so 8 seconds is 480 frames, and returns whether
    // the glide state was seen in at least one of them. The blended flag is only ever raised, so
    // the caller must start it at false.
    auto glides = [&](float seconds, bool& blended) {
        bool glided = false;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Engine::Instance().Frame(1 / 60.f);
            model->Palette();  // what the renderer reads each frame
            glided |= an->GetCurrentAnimatorStateInfo(0).IsName("glide");
            // Strictly between 0 and 1: a model that jumped from one clip to the other in a single
            // frame would not count as cross-fading.
            blended |=
                model->playback.nextClip == "Glide" && model->playback.blend > 0 && model->playback.blend < 1;
        }
        return glided;
    };
    bool blended = false;
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("fly"));
    EXPECT_TRUE(glides(8, blended)) << "a calm bird never glides";
    EXPECT_TRUE(blended) << "the glide does not cross-fade in";
    // Gliding is only a change of animation; the bird is still wandering.
    EXPECT_EQ(bird->state(), game::AnimalState::wander);

    bird->EnemyFlee();
    // Half a second lets a glide that was under way when the bird was startled give way to
    // flapping before the check.
    for (int i = 0; i < 30; ++i) Engine::Instance().Frame(1 / 60.f);
    EXPECT_TRUE(an->GetCurrentAnimatorStateInfo(0).IsName("fly"));
    bool ignored = false;
    // Watches for longer than the 8 seconds in which the calm bird had to glide, so the lack of a
    // glide is not just a short look.
    EXPECT_FALSE(glides(10, ignored)) << "a startled bird glides";
}
