// Every menu page and pop-up in each display language, at a phone's portrait window and a
// desktop's landscape one, rendered with the GL backend under Xvfb: a label whose text does not
// fit its box (clipped or running over its neighbours) is named with its page, language and size.
// TRAILSCOPE_SCREENS_DIR=<folder> keeps the pictures there for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/UIManager.h"
#include "data/SaveData.h"
#include "menus/SettingPanel.h"
#include "menus/UIController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LabelFit.h"
#include "support/XvfbPictures.h"

using namespace platform;

namespace {

// The parent test starts this child with a folder to fill; the child walks the screens, writes the
// labels that do not fit into problems.txt there, and the parent passes only if it reads back
// nothing. The second string is the suite and name of the child test below, so renaming one means
// changing both.
const testsupport::XvfbChild kChild{"TRAILSCOPE_SCREENS_RENDER_DIR", "ScreenPicturesChild.Render"};

struct Size {
    const char* name;
    int w, h;
};
constexpr Size kSizes[] = {{"phone", 540, 960}, {"desktop", 1280, 720}};

// The name serves three ends: the TRAILSCOPE_SCREENS_ONLY filter, the problem text and the
// picture's file name. `open` runs once the menu is up, so an empty function checks the menu
// itself.
struct Screen {
    const char* name;
    std::function<void(game::UIController&)> open;
};

std::vector<Screen> Screens() {
    using game::UIPanelType;
    // The panel type is captured by value, since the returned function is called long after `push`
    // has returned.
    auto push = [](UIPanelType t) {
        return [t](game::UIController&) { game::UIManager::Instance().PushPanel(t); };
    };
    return {
        {"menu", [](game::UIController&) {}},
        {"trophies", [](game::UIController& m) { m.btn_TrophyClick(); }},
        {"weapons", [](game::UIController& m) { m.btn_WeaponClick(); }},
        {"settings", [](game::UIController& m) { m.btn_SettingClick(); }},
        {"gallery",
         [](game::UIController& m) {
             // The gallery is reached through the settings; with no page 4 the settings stay up
             // and are what gets checked.
             m.btn_SettingClick();
             if (GameObject* page = m.HomePage(4)) m.MenuBtnOpen(page);
         }},
        {"shop", push(UIPanelType::ShopPanel)},
        {"rank", push(UIPanelType::RankPanel)},
        {"profile", push(UIPanelType::PlayerInfoPanel)},
        {"wheel", push(UIPanelType::LucklyPanel)},
        {"income", push(UIPanelType::OnlineRevenuePanel)},
        {"reward-money", push(UIPanelType::RewardMoneyPanel)},
        {"rate", push(UIPanelType::RatePanel)},
        {"rookie", push(UIPanelType::RookiePanel)},
        {"trophy-ready", push(UIPanelType::RefreshTrophyPanel)},
        {"consent", push(UIPanelType::MaxAskPanel)},
        {"out-of-ammo", push(UIPanelType::FailPanel)},
    };
}

// Returns 0 when done, else the step that failed: 3 for the window, 4 for the menu, 6 for saving a
// picture. With no filter the game starts 32 times per language: 2 sizes by 16 screens.
int RenderAll(const std::string& dir, const std::string& only) {
    std::ofstream problems(dir + "/problems.txt");
    auto& engine = Engine::Instance();
    for (const Size& size : kSizes) {
        testsupport::PictureWindow window;
        if (!window.Open(size.w, size.h)) return 3;
        auto frames = [&](int n, bool draw) { window.Step(n, draw); };
        const bool keep = testsupport::PicturesKept();
        for (int lang = 0; lang < game::SettingPanel::kLanguageCount; ++lang)
            for (const Screen& s : Screens()) {
                if (!only.empty() && only != s.name) continue;
                // Started again for each screen, so that a pop-up is opened from the menu and not
                // on top of the previous one.
                testsupport::StartGame(3);
                frames(2, false);
                game::UIController* menu = testsupport::MenuInLanguage(lang);
                if (!menu) return 4;
                s.open(*menu);
                // Without kept pictures these frames are stepped but not drawn; the labels are
                // checked either way.
                frames(50, keep);  // the pop-up's grow-in is over
                const std::string where =
                    std::string(s.name) + " in language " + std::to_string(lang) + " (" + size.name + ")";
                testsupport::CheckLabels(where, problems);
                // For example phone-0-menu.png.
                const std::string file =
                    dir + "/" + size.name + "-" + std::to_string(lang) + "-" + s.name + ".png";
                if (keep && !window.Save(file)) return 6;
            }
        // The window is still open here: it closes at the end of this pass, after the reset.
        engine.Reset();
    }
    return 0;
}

TEST(ScreenPicturesChild, Render) {
    const char* dir = kChild.StartInChild();
    if (!dir) GTEST_SKIP() << "runs only inside the Xvfb child";
    const char* only = std::getenv("TRAILSCOPE_SCREENS_ONLY");
    ASSERT_EQ(RenderAll(dir, only ? only : ""), 0);
}

TEST(ScreenPicturesTest, EveryLabelFitsItsBoxOnEveryScreenInEveryLanguageAndWindow) {
    if (const std::string why = kChild.WhyNotParent(); !why.empty()) GTEST_SKIP() << why;
    bool kept = false;
    const std::string dir = testsupport::ScreensFolder("trailscope-screens", kept);
    std::string log;
    ASSERT_EQ(kChild.Run(dir, log), 0) << log;
    EXPECT_EQ(testsupport::ReadProblems(dir), "") << "labels that do not fit";
    // A misfit label is an EXPECT, so the folder is still removed; a failed child returns earlier
    // and leaves it.
    if (!kept) std::filesystem::remove_all(dir);
}

}  // namespace
