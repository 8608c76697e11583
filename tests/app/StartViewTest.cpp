// The view at "Go" looks at the hunt: through the bot's eyes (what the screen shows, nothing more)
// at least one living ground animal is in the picture on every level 1-30, the view stays within
// its turn limits, and a press raises the scope onto an animal.
#include <chrono>
#include <cmath>
#include <thread>

#include "app/BotEyes.h"
#include "menus/StagePanel.h"
#include "platform/render/Camera.h"
#include "support/HuntFixture.h"

using namespace platform;

namespace {

class StartView : public HuntFixture {
protected:
    // Runs the start of level `level` with the start rifle up to the frame after "Go".
    app::BotView AtGo(int level, int seed) {
        // The menu's level page loads the player's level on a worker first: done before this one.
        Frame();
        auto* stage = GameObject::FindObjectOfType<game::StagePanel>(true);
        for (int i = 0; i < 3000 && stage && stage->isLoading; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Random::Seed(static_cast<uint32_t>(seed));
        gm().SetNowLevel(level);
        EXPECT_TRUE(SceneManager::LoadScene(content::LevelSceneName(level)));
        Frame();
        game::StartBattle(0);
        Camera* scene = gm().sceneCamera ? gm().sceneCamera->GetComponent<Camera>() : nullptr;
        for (int i = 0; i < 120 && scene && scene->enabled(); ++i) Frame();
        Frame();
        return app::Look();
    }
};

TEST_F(StartView, AtGoALivingAnimalIsInThePictureOnEveryLevel) {
    struct Case {
        int level, seed;
    };
    std::vector<Case> cases;
    for (int level = 1; level <= 30; ++level) cases.push_back({level, 7 + level});
    for (int seed : {1, 2, 3}) cases.push_back({1, seed});  // the first level, more draws
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
        const app::BotView v = AtGo(c.level, c.seed);
        ASSERT_TRUE(v.inBattle);
        int ground = 0;  // above the resting weapon, which fills the picture's lower third
        for (const app::SeenAnimal& a : v.animals)
            if (!a.bird && a.body.y > v.height * 0.3f) ++ground;
        EXPECT_GE(ground, 1) << "no animal in the picture above the weapon at Go";
        const float yaw = game::CameraControl::ClampAngle(aim().transform().localEulerAngles().y);
        const float pitch = game::CameraControl::ClampAngle(aim().arms->transform().localEulerAngles().x);
        EXPECT_LE(std::fabs(yaw), aim().maxYValue + 1e-3f);
        EXPECT_GE(pitch, aim().minXValue - 1e-3f);
        EXPECT_LE(pitch, aim().maxXValue + 1e-3f);
        // The first press, with no drag, raises the scope onto an animal, not onto the grass.
        Press(Centre());
        Seconds(0.6f);
        const app::BotView up = app::Look();
        ASSERT_TRUE(up.lens);
        EXPECT_FALSE(up.animals.empty()) << "the raised scope shows no animal";
        Release();
        TearDown();
        SetUp();
    }
}

}  // namespace
