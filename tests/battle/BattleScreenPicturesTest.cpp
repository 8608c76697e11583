// The battle's own texts (the ready and go calls, the finish call, the won panel, the bait cans,
// the caught card) and the sponsor video in each display language, at a phone's portrait window
// and a desktop's landscape one, drawn with the GL backend under Xvfb: a label whose text does not
// fit its box is named with its screen, language and size. TRAILSCOPE_SCREENS_DIR=<folder> keeps
// the pictures there for a look.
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

#include "battle/BattlePanel.h"
#include "content/Content.h"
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
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/WindowRun.h"

using namespace platform;

namespace {

struct Size {
    const char* name;
    int w, h;
};
constexpr Size kSizes[] = {{"phone", 540, 960}, {"desktop", 1280, 720}};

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
    };
}

std::string Shell(const std::string& cmd, int* rc = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = pclose(p);
    if (rc) *rc = WEXITSTATUS(status);
    return out;
}

std::string PathOf(const Transform& t) {
    std::string p = t.gameObject()->name;
    for (const Transform* q = t.parent(); q && q->parent(); q = q->parent())
        p = q->gameObject()->name + "/" + p;
    return p;
}

bool Visible(const Text& t) {
    if (!t.isActiveAndEnabled() || t.color.a < 0.05f || t.text.empty()) return false;
    for (const Transform* q = &t.transform(); q; q = q->parent()) {
        if (auto* g = q->gameObject()->GetComponent<CanvasGroup>(); g && g->alpha < 0.05f) return false;
        if (q->localScale().x < 0.05f) return false;  // a pop-up put away at scale 0
    }
    return true;
}

void CheckLabels(const std::string& where, std::ostream& problems, int& seen) {
    for (Text* t : GameObject::FindObjectsOfType<Text>(false)) {
        if (!Visible(*t)) continue;
        const RectTransform* rt = t->rectTransform();
        if (!rt) continue;
        ++seen;
        const Rect r = const_cast<RectTransform*>(rt)->rect();
        const bool oneLine = t->horizontalOverflow == Text::Overflow::Overflow;
        const float need = oneLine ? t->preferredWidth() : t->preferredHeight();
        const float room = oneLine ? r.width : r.height + t->fontSize * 0.25f;
        if (need > room + 2)
            problems << where << ": " << PathOf(t->transform()) << " \"" << t->text << "\" needs " << need
                     << ", has " << room << (oneLine ? " across" : " down") << "\n";
    }
}

int RenderAll(const std::string& dir) {
    std::ofstream problems(dir + "/problems.txt");
    auto& engine = Engine::Instance();
    for (const Size& size : kSizes) {
        auto backend = gl::CreateGlBackend();
        WindowOptions wo;
        wo.width = size.w;
        wo.height = size.h;
        wo.vsync = false;
        wo.allowOffscreen = true;
        std::string error;
        if (!backend->Open(wo, error)) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            return 3;
        }
        auto frames = [&](int n, bool draw) {
            for (int i = 0; i < n; ++i) {
                backend->PumpEvents();
                engine.Frame(1 / 60.f);
                if (draw && i == n - 1) backend->Render();
            }
        };
        for (int lang = 0; lang < game::SettingPanel::kLanguageCount; ++lang)
            for (const Screen& s : Screens()) {
                engine.Reset();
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
                auto* menu = GameObject::FindObjectOfType<game::UIController>(true);
                auto* settings =
                    menu ? dynamic_cast<game::SettingPanel*>(menu->GetPanel(game::UIPanelType::SettingPanel))
                         : nullptr;
                if (!menu || !settings) return 4;
                settings->LanguageChanged(lang);
                s.open(*menu);
                // The won panel moves the level list on: the next level loads (on a worker, on the
                // wall clock) behind the black fade before the panel is seen.
                auto* stage = dynamic_cast<game::StagePanel*>(menu->GetPanel(game::UIPanelType::StagePanel));
                for (int i = 0; i < 3000 && stage && stage->isLoading; ++i) {
                    frames(1, false);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                frames(50, true);
                const std::string where =
                    std::string(s.name) + " in language " + std::to_string(lang) + " (" + size.name + ")";
                int seen = 0;
                CheckLabels(where, problems, seen);
                if (seen == 0) problems << where << ": no label shown at all\n";
                const std::string file =
                    dir + "/" + size.name + "-" + std::to_string(lang) + "-" + s.name + ".png";
                if (!backend->SaveScreenshot(file, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 6;
                }
                backend->Present();
            }
        engine.Reset();
    }
    return 0;
}

TEST(BattleScreenPicturesChild, Render) {
    const char* dir = std::getenv("TRAILSCOPE_BATTLE_SCREENS_RENDER_DIR");
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
    ASSERT_EQ(RenderAll(dir), 0);
}

TEST(BattleScreenPicturesTest, EveryBattleTextFitsItsBoxInEveryLanguageAndWindow) {
    if (std::getenv("TRAILSCOPE_BATTLE_SCREENS_RENDER_DIR")) GTEST_SKIP() << "the rendering child";
    if (Shell("command -v xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const char* keep = std::getenv("TRAILSCOPE_SCREENS_DIR");
    const std::string dir = keep ? std::string(keep)
                                 : (std::filesystem::temp_directory_path() /
                                    ("trailscope-battle-screens-" + std::to_string(::getpid())))
                                       .string();
    std::filesystem::create_directories(dir);
    int rc = -1;
    const std::string log =
        Shell("TRAILSCOPE_BATTLE_SCREENS_RENDER_DIR='" + dir + "' " + testsupport::XvfbRun("1280x1024x24") +
                  "/proc/" + std::to_string(::getpid()) +
                  "/exe --gtest_filter=BattleScreenPicturesChild.Render 2>&1",
              &rc);
    ASSERT_EQ(rc, 0) << log;
    std::ifstream in(dir + "/problems.txt");
    std::stringstream problems;
    problems << in.rdbuf();
    EXPECT_EQ(problems.str(), "") << "labels that do not fit";
    if (!keep) std::filesystem::remove_all(dir);
}

}  // namespace
