// The wave manager's weather, rendering switch and screen-edge query.
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "support/AnimalWorld.h"

using namespace platform;

namespace {

// Puts rain, snow, two lights and a player into the animal world. The wave gets the sun as its
// main light but is not handed the AudioSource, so the tests that look for a weather clip on
// `loop` also show that the sun's own source is the one used.
class WaveScene : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        GameObject* sun = GameObject::Create("Sun");
        sunLight = sun->AddComponent<Light>();
        loop = sun->AddComponent<AudioSource>();
        wave->mainLight = sunLight;
        wave->lights = {sunLight, GameObject::Create("Fill")->AddComponent<Light>()};
        rainFx = GameObject::Create("Rain")->AddComponent<ParticleEmitter>();
        snowFx = GameObject::Create("Snow")->AddComponent<ParticleEmitter>();
        wave->rain = rainFx;
        wave->snow = snowFx;
        wave->playerPos = &player->transform();
        // The height of 1 matters below: weather is expected ten units above the player, so y must
        // come out as 11.
        player->transform().SetPosition({3, 1, 4});
    }
    Light* sunLight = nullptr;
    AudioSource* loop = nullptr;
    ParticleEmitter* rainFx = nullptr;
    ParticleEmitter* snowFx = nullptr;
};

}  // namespace

// Each seed stands for one roll. Three in four of 200 is 150 clear rolls, and the bounds of 120
// and 180 leave 30 either way, so the test checks the odds without depending on an exact sequence
// of draws.
TEST_F(WaveScene, WeatherIsClearThreeTimesInFourElseRainOrSnowAbovePlayer) {
    int clear = 0, rain = 0, snow = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Random::Seed(seed);
        // Both emitters run and the loop is silent before each roll. A clear roll therefore has to
        // stop both emitters itself, and nothing left by the previous seed can pass for a result.
        rainFx->Play();
        snowFx->Play();
        loop->Stop();
        wave->ChangeWeather(0);
        const bool r = rainFx->isPlaying(), s = snowFx->isPlaying();
        ASSERT_FALSE(r && s);
        if (!r && !s) {
            ++clear;
            continue;
        }
        EXPECT_EQ(rainFx->transform().position(), Vector3(3, 11, 4));
        EXPECT_EQ(snowFx->transform().position(), Vector3(3, 11, 4));
        ASSERT_TRUE(loop->clip());
        EXPECT_EQ(loop->clip()->name().find(r ? "rain" : "snow") != std::string::npos, true)
            << loop->clip()->name();
        (r ? rain : snow)++;
        // The roll is stored as 1 for rain and 2 for snow; the cases below use the same numbers.
        EXPECT_EQ(wave->weather, r ? 1 : 2);
    }
    EXPECT_GT(clear, 120);
    EXPECT_LT(clear, 180);
    EXPECT_GT(rain, 5);
    EXPECT_GT(snow, 5);
    // Emitters handed over later show the rolled weather without a new draw.
    wave->weather = 2;
    // Starts from the opposite of snow, so ApplyWeather has to switch both emitters rather than
    // just leave them alone.
    rainFx->Play();
    snowFx->Stop();
    wave->ApplyWeather();
    EXPECT_TRUE(snowFx->isPlaying());
    EXPECT_FALSE(rainFx->isPlaying());
}

// A roll whose emitter is absent falls back to the one that is there: weather 2 with only a rain
// emitter plays rain and the rain clip, while the stored roll stays 2. With neither emitter
// nothing plays, and the null pointers must do no harm.
TEST_F(WaveScene, AScenesMissingEmitterShowsTheWeatherItHas) {
    // rolled weather, rain emitter there, snow emitter there -> rain plays, snow plays, loop clip
    struct Case {
        int weather;
        bool hasRain, hasSnow, rainPlays, snowPlays;
        const char* loop;
    };
    for (const Case c : {Case{2, true, false, true, false, "rain"}, Case{1, false, true, false, true, "snow"},
                         Case{1, false, false, false, false, ""}, Case{2, false, false, false, false, ""}}) {
        wave->rain = c.hasRain ? rainFx : nullptr;
        wave->snow = c.hasSnow ? snowFx : nullptr;
        rainFx->Stop();
        snowFx->Stop();
        loop->Stop();
        wave->weather = c.weather;
        wave->ApplyWeather();
        EXPECT_EQ(rainFx->isPlaying(), c.rainPlays) << c.weather << c.hasRain << c.hasSnow;
        EXPECT_EQ(snowFx->isPlaying(), c.snowPlays) << c.weather << c.hasRain << c.hasSnow;
        EXPECT_EQ(wave->weather, c.weather) << "the roll itself stays as drawn";
        if (*c.loop) {
            ASSERT_TRUE(loop->clip());
            EXPECT_NE(loop->clip()->name().find(c.loop), std::string::npos);
        }
    }
}

TEST_F(WaveScene, RenderingSwitchTurnsLightsAndTheSceneCameraOffAndBack) {
    GameObject* camObj = GameObject::Create("SceneCamera");
    auto* cam = camObj->AddComponent<Camera>();
    // The camera is created after the wave was set up, so the wave is switched off and on to pick
    // it up. The mask has to be set before the second step, which is when it is read.
    wave->SetEnabled(false);
    cam->cullingMask = 0x55;
    wave->SetEnabled(true);  // remembers the mask
    wave->NotRenderScene();
    EXPECT_EQ(cam->cullingMask, 0);
    for (auto& l : wave->lights) EXPECT_FALSE(l->enabled());
    wave->DoRenderScene();
    EXPECT_EQ(cam->cullingMask, 0x55);
    for (auto& l : wave->lights) EXPECT_TRUE(l->enabled());
    wave->NotRenderScene();
    wave->SetEnabled(false);  // disabling puts the mask back
    EXPECT_EQ(cam->cullingMask, 0x55);
    // Destroyed at once, so that the camera is already gone when the wave is enabled again.
    DestroyImmediate(camObj);
    wave->SetEnabled(true);
    wave->NotRenderScene();  // no scene camera: lights only, no failure
    wave->DoRenderScene();
}

// The two animals at x = -60 and 60 stand 20 ahead, about 72 degrees off the camera's forward
// axis, while the third is straight ahead and must be left out.
TEST_F(WaveScene, EdgeQueryListsLivingAnimalsOffScreenWithTheirSide) {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 1, 0});
    camObj->AddComponent<Camera>();
    auto* left = Make(4, {-60, 0, 20}, 20, 80, 10);
    auto* right = Make(4, {60, 0, 20}, 20, 80, 10);
    Make(4, {0, 0, 30}, 20, 80, 10);  // on screen
    // Both lists start with a stale entry. The query has to clear them: a leftover 42 would fail
    // the check that the left animal's value is not positive.
    std::vector<Transform*> off{&player->transform()};
    std::vector<int> h{42};
    wave->GetAllInvisibleAliveEnemys(off, h);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0], &left->transform());
    // The lists run in parallel, and the sign gives the side: zero or below for left, zero or
    // above for right.
    EXPECT_LE(h[0], 0);
    EXPECT_EQ(off[1], &right->transform());
    EXPECT_GE(h[1], 0);
}
