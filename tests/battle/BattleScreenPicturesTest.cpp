// The battle's own texts (the ready and go calls, the finish call, the won panel, the bait cans,
// the caught card and the defeat panel after it, the pause card) and the sponsor video in each display
// language, at a phone's portrait window and a desktop's landscape one (and the hint on a small phone), drawn
// with the GL backend under Xvfb: a label whose text does not fit its box is named with its screen, language
// and size. TRAILSCOPE_SCREENS_DIR=<folder> keeps the pictures there for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/BattleHint.h"
#include "battle/BattlePanel.h"
#include "content/Content.h"
#include "content/ScreenContent.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "data/LoadAllTables.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "menus/SettingPanel.h"
#include "menus/StagePanel.h"
#include "menus/UIController.h"
#include "platform/gl/GlBackend.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/sdk/AdMediation.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LabelFit.h"
#include "support/XvfbPictures.h"

using namespace platform;

namespace {

struct Size {
    const char* name;
    int w, h;
};
// (The small phone draws only the first hunt's hint, the screen most full of words.)
constexpr Size kSizes[] = {{"phone", 540, 960}, {"desktop", 1280, 720}, {"small", 360, 640}};
bool OnlyHintAt(const Size& size) { return std::string(size.name) == "small"; }

// Makes the object at `path` under `root` shown at full size, as its tween shows it.
void Reveal(GameObject* root, const char* path) {
    Transform* t = root ? root->transform().Find(path) : nullptr;
    if (!t) return;
    t->gameObject()->SetActive(true);
    t->SetLocalScale({1, 1, 1});
}

struct Screen {
    const char* name;
    std::function<void(game::UIController&)> open;
};

std::function<void(game::UIController&)> HintAt(float t, bool lowering) {
    return [t, lowering](game::UIController& m) {
        // PLAY on level 1 once its scene is in, past "Ready" and "Go".
        auto* stage = dynamic_cast<game::StagePanel*>(m.GetPanel(game::UIPanelType::StagePanel));
        for (int i = 0; i < 3000 && stage && stage->isLoading; ++i) {
            Engine::Instance().Frame(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        content::PressPlay(0);
        for (int i = 0; i < 160; ++i) Engine::Instance().Frame(1 / 60.f);
        if (game::BattleHint* h = game::BattleHint::instance) h->ShowStill(t, lowering);
    };
}

std::vector<Screen> Screens() {
    using game::UIPanelType;
    auto push = [](UIPanelType t) {
        return [t](game::UIController&) { game::UIManager::Instance().PushPanel(t); };
    };
    auto battle = [](std::vector<const char*> shown) {
        return [shown](game::UIController&) {
            game::UIManager::Instance().PushPanel(UIPanelType::BattlePanel);
            GameObject* panel =
                game::BattlePanel::instance ? game::BattlePanel::instance->gameObject() : nullptr;
            // Only the call under test: the others stand where the panel leaves them.
            for (const char* p : {"bg/Body/ReadyTween", "bg/Body/FinishTween"})
                if (Transform* t = panel ? panel->transform().Find(p) : nullptr)
                    t->gameObject()->SetActive(false);
            for (const char* p : shown) Reveal(panel, p);
        };
    };
    return {
        {"ready", battle({"bg/Body/ReadyTween", "bg/Body/ReadyTween/Ready"})},
        {"go", battle({"bg/Body/ReadyTween", "bg/Body/ReadyTween/Go"})},
        {"finish", battle({"bg/Body/FinishTween"})},
        {"won", push(UIPanelType::SuccessPanel)},
        {"cans", push(UIPanelType::CanPanel)},
        {"caught",
         [](game::UIController& m) {
             if (CanvasGroup* g = m.M_GameFailedCanvasGroup.get()) g->alpha = 1;
         }},
        {"sponsor", [](game::UIController&) { game::GameManager::Instance().ShowRewardAD(6); }},
        {"caught-defeat",
         [](game::UIController& m) {
             // What a charging animal leaves: the caught card, then the defeat panel over it.
             m.GameFailedExit();
             game::GameManager::Instance().gameState = game::GameState::Die;
             game::UIManager::Instance().PushPanel(UIPanelType::FailPanel);
         }},
        {"paused",
         [battle](game::UIController& m) {
             battle({})(m);
             game::UIManager::Instance().PushPanel(UIPanelType::PausePanel);
         }},
        // A new player's first hunt: the finger mid-drag, then the lowering turn mid-drag.
        {"hint", HintAt(1.f, false)},
        {"hint-lower", HintAt(1.2f, true)},
    };
}

const testsupport::XvfbChild kChild{"TRAILSCOPE_BATTLE_SCREENS_RENDER_DIR",
                                    "BattleScreenPicturesChild.Render"};

int RenderAll(const std::string& dir) {
    std::ofstream problems(dir + "/problems.txt");
    auto& engine = Engine::Instance();
    for (const Size& size : kSizes) {
        testsupport::PictureWindow window;
        if (!window.Open(size.w, size.h)) return 3;
        auto frames = [&](int n, bool draw) { window.Step(n, draw); };
        const bool keep = testsupport::PicturesKept();
        for (int lang = 0; lang < game::SettingPanel::kLanguageCount; ++lang)
            for (const Screen& s : Screens()) {
                if (OnlyHintAt(size) && std::string(s.name).rfind("hint", 0) != 0) continue;
                engine.Reset();
                Time::SetTimeScale(1.f);  // the pause card stops the clock of the screen before
                // A new player each time: nothing one screen saves reaches the next.
                Paths::SetPersistentDataPath(dir + "/data/" + size.name + "-" + std::to_string(lang) + "-" +
                                             s.name);
                Input::Feed::Reset();
                Random::Seed(3);
                game::SaveData::ResetInstance();
                game::SaveData2::ResetInstance();
                content::RegisterContent();
                game::LoadAllTables();
                content::BuildStartScene();
                AdMediation::Settings().loadSeconds = 0.02f;  // a video is ready almost at once
                frames(2, false);
                if (std::string(s.name) == "sponsor")  // the video loads on the wall clock
                    for (int i = 0; i < 100; ++i) {
                        frames(1, false);
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                game::UIController* menu = testsupport::MenuInLanguage(lang);
                if (!menu) return 4;
                s.open(*menu);
                // The won panel moves the level list on: the next level loads (on a worker, on the
                // wall clock) behind the black fade before the panel is seen.
                auto* stage = dynamic_cast<game::StagePanel*>(menu->GetPanel(game::UIPanelType::StagePanel));
                for (int i = 0; i < 3000 && stage && stage->isLoading; ++i) {
                    frames(1, false);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                frames(50, keep);
                const std::string where =
                    std::string(s.name) + " in language " + std::to_string(lang) + " (" + size.name + ")";
                if (testsupport::CheckLabels(where, problems) == 0)
                    problems << where << ": no label shown at all\n";
                if (std::string(s.name).rfind("hint", 0) == 0 && !game::BattleHint::Showing())
                    problems << where << ": the hint does not show for a new player\n";
                const std::string file =
                    dir + "/" + size.name + "-" + std::to_string(lang) + "-" + s.name + ".png";
                if (keep && !window.Save(file)) return 6;
            }
        engine.Reset();
    }
    return 0;
}

TEST(BattleScreenPicturesChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    ASSERT_EQ(RenderAll(dir), 0);
}

TEST(BattleScreenPicturesTest, EveryBattleTextFitsItsBoxInEveryLanguageAndWindow) {
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    bool kept = false;
    const std::string dir = testsupport::ScreensFolder("trailscope-battle-screens", kept);
    std::string log;
    ASSERT_EQ(kChild.Run(dir, log), 0) << log;
    EXPECT_EQ(testsupport::ReadProblems(dir), "") << "labels that do not fit";
    // The hint's pictures for the documentation: the phone, in every language.
    if (std::getenv("TRAILSCOPE_UPDATE_DOCS")) {
        const auto docs = std::filesystem::path(TRAILSCOPE_SOURCE_ASSETS).parent_path() / "docs/screens/hint";
        std::filesystem::create_directories(docs);
        // The settings page's order of languages.
        const char* const codes[game::SettingPanel::kLanguageCount] = {"ar", "zh", "en", "de",
                                                                       "ja", "ko", "pt", "ru"};
        for (int lang = 0; lang < game::SettingPanel::kLanguageCount; ++lang)
            for (const char* name : {"hint", "hint-lower"}) {
                const std::string file = "phone-" + std::to_string(lang) + "-" + name + ".png";
                std::filesystem::copy_file(dir + "/" + file,
                                           docs / (std::string(name) + "-" + codes[lang] + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
            }
    }
    if (!kept) std::filesystem::remove_all(dir);
}

}  // namespace
