/*
 * Shows a won level's result, records it and pays the reward. OnEnter saves stars and progress,
 * moves the level list on and clears away the battle, while StarsIE reveals the stars over time.
 * The reward is paid by one of two routes: btn_GetClick pays the score once, and btn_AdGetClick
 * requests an advert whose AdDoubleLevelReward event leads to Ad1CallBack, paying double. Both
 * routes finish through BackToMenu.
 */
#include "battle/SuccessPanel.h"

#include "battle/BattlePanel.h"
#include "battle/IMenuResults.h"
#include "battle/IMenuScreens.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/LogServerManager.h"

namespace game {

using namespace platform;

namespace {
IMainMenuControl* MainMenu() { return GameObject::FindObjectOfType<IMainMenuControl>(true); }
}  // namespace

// Rates the score as a share of passScore. With passScore 100, a score of 85 gives 3 stars, 65
// gives 2, 45 gives 1 and 39 gives 0. A passScore of zero or less gives 0 and avoids the division.
int SuccessPanel::StarsFor(int score, int passScore) {
    if (passScore <= 0) return 0;
    const float r = static_cast<float>(score) / static_cast<float>(passScore);
    if (r >= 0.8f) return 3;
    if (r >= 0.6f) return 2;
    if (r >= 0.4f) return 1;
    return 0;
}

void SuccessPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    const std::string b = "bg/Body/";
    guang = bind.Object(b + "Glow");
    array_Star.clear();
    array_StarObj.clear();
    // Both arrays are filled in the same order, so one index in StarsIE means the same star in
    // each.
    for (int i = 0; i < 3; ++i) {
        const std::string s = b + "Stars/S" + std::to_string(i);
        array_StarObj.emplace_back(bind.Object(s + "/Star"));
        array_Star.emplace_back(bind.Get<ParticleEmitter>(s + "/Burst"));
    }
    btn_Get = bind.Get<Button>(b + "Get");
    btn_Double = bind.Get<Button>(b + "Double");
    text_Money = bind.Get<Text>(b + "Reward/Text");
    rawImage_Trophy = bind.Get<Image>(b + "Trophy");
}

void SuccessPanel::Start() {
    UIEventListener::GET(btn_Get->gameObject())->OnClick += [this](GameObject*) { btn_GetClick(); };
    UIEventListener::GET(btn_Double->gameObject())->OnClick += [this](GameObject*) { btn_AdGetClick(); };
    EventCenter::AddListener<>(EventTypeEnum::AdDoubleLevelReward,
                               CallBack<>(this, &SuccessPanel::Ad1CallBack));
    listening_ = true;
}

void SuccessPanel::OnDestroy() {
    // Nothing was registered if the panel is destroyed before Start has run.
    if (!listening_) return;
    try {
        EventCenter::RemoveListener<>(EventTypeEnum::AdDoubleLevelReward,
                                      CallBack<>(this, &SuccessPanel::Ad1CallBack));
    } catch (const std::exception& e) {
        Log::Warning(std::string("SuccessPanel: ") + e.what());
    }
}

// The order matters: stars and progress are stored under nowLevel, so they must be written before
// the list is told to move to the next level, which changes the current level once it settles.
void SuccessPanel::OnEnter() {
    UIBase::OnEnter();
    ResetPanel();
    SetStar();
    SetData();
    GameManager& gm = GameManager::Instance();
    if (auto* list = dynamic_cast<IStageList*>(UIManager::Instance().GetUI(UIPanelType::StagePanel)))
        list->MoveListToLevel(gm.nowLevel + 1);
    if (GameObject* gun = gm.gunObj.get()) Destroy(gun);
    // The battle start switched this camera off in GameManager::Latter; with the weapon destroyed,
    // the scene needs it back.
    if (GameObject* cam = gm.sceneCamera.get())
        if (Camera* c = cam->GetComponent<Camera>()) c->SetEnabled(true);
    if (IMainMenuControl* menu = MainMenu()) menu->SetHomePanelActive(2, true);
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
}

void SuccessPanel::ResetPanel() {
    for (auto& s : array_StarObj)
        if (GameObject* g = s.get()) g->SetActive(false);
}

void SuccessPanel::SetStar() {
    GameManager& gm = GameManager::Instance();
    const int stars = StarsFor(gm.NowScore(), BattlePanel::PassScore());
    SaveData2::Instance().SetLevelStarCount(gm.nowLevel, stars);
    StartRoutine(StarsIE());
    if (LogServerManager* log = LogServerManager::Instance()) log->LogMissionPassEvent(gm.nowLevel, stars);
}

// Reveals the stars one by one: 0.5 s at first, then 0.7 s for each. Three stars take 0.5 + 3 *
// 0.7 = 2.6 s, and only then are the two reward buttons switched on; with no stars they follow
// after 0.5 s.
Routine SuccessPanel::StarsIE() {
    if (GameObject* g = guang.get()) g->SetActive(true);
    co_await WaitForSeconds(0.5f);
    // The bound of 3 matches the entries Awake filled, so a larger nowStar cannot index past the
    // arrays.
    for (int i = 0; i < GameManager::Instance().nowStar && i < 3; ++i) {
        if (ParticleEmitter* p = array_Star[i].get()) {
            // Stopping first lets the burst play from its beginning when the panel is shown again.
            p->Stop();
            p->Play();
            p->transform().SetLocalScale({20, 20, 20});
        }
        co_await WaitForSeconds(0.2f);
        if (GameObject* s = array_StarObj[i].get()) s->SetActive(true);
        AudioManager::Instance().PlaySound(AudioType::星星达成, 1.f);
        co_await WaitForSeconds(0.5f);
    }
    btn_Double->gameObject()->SetActive(true);
    btn_Get->gameObject()->SetActive(true);
}

void SuccessPanel::SetData() {
    GameManager& gm = GameManager::Instance();
    text_Money->text = std::to_string(gm.NowScore());
    auto& save = SaveData::Instance();
    // Only a level beyond the stored progress counts. Replaying an old level neither lowers
    // CompleteLevel nor brings the rate prompt up again.
    if (save.CompleteLevel < gm.nowLevel) {
        save.SetCompleteLevel(gm.nowLevel);
        int rateLevel = 0;
        // A failed table lookup leaves rateLevel at 0, which means no prompt, and the rest of the
        // panel is still filled in.
        try {
            rateLevel = MyData::GetSceneDataByID(1).RateLevel;
        } catch (const std::exception& e) {
            Log::Warning(std::string("SuccessPanel: ") + e.what());
        }
        // With a RateLevel of 3 the prompt comes when level 3 is first completed, and not at level
        // 4.
        if (rateLevel != 0 && save.CompleteLevel == rateLevel) {
            gm.HaveShowRate = true;
            if (IMenuResults* menu = MenuResults()) menu->ShowRate();
        }
    }
    // Two conditions must hold: the trophy flag was set during the battle, and the level's row
    // names a trophy above 0.
    if (gm.GetTrophy()) {
        try {
            const int trophy = MyData::GetSceneDataByID(gm.nowLevel).TrophyLevel;
            if (trophy > 0)
                if (IMenuResults* menu = MenuResults()) menu->TrophyWon(trophy);
        } catch (const std::exception& e) {
            Log::Warning(std::string("SuccessPanel: ") + e.what());
        }
    }
    // Alpha hides the picture without deactivating it, and the menu's copy gets the same value so
    // that the two agree.
    const float a = gm.GetTrophy() ? 1.f : 0.f;
    rawImage_Trophy->color = {1, 1, 1, a};
    if (IMenuResults* menu = MenuResults()) menu->SetTrophyPictureAlpha(a);
    AudioManager::Instance().PlaySound(AudioType::胜利, 1.f);
}

// Common end of both reward routes. It also restores the music that InitPlayerController muted
// when the battle began.
void SuccessPanel::BackToMenu() {
    if (IMainMenuControl* menu = MainMenu()) menu->ShowDownPanel(0.f);
    if (IMenuResults* menu = MenuResults()) menu->Enter();
    GameManager::Instance().gameState = GameState::Menu;
    AudioManager::Instance().MuteBgm(false);
    if (GameManager::Instance().GetTrophy()) DisableJiangBei();
}

void SuccessPanel::btn_GetClick() {
    // The score is read once, so the money paid and the amount reported are the same.
    const int s = GameManager::Instance().NowScore();
    if (IMenuResults* menu = MenuResults()) menu->AddMoney(s, 5);
    if (LogServerManager* log = LogServerManager::Instance()) log->LogMoneyChange(s, "结算单倍");
    UIManager::Instance().PopPanel("SuccessPanel(Clone)");
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
    BackToMenu();
    close();
}

void SuccessPanel::btn_AdGetClick() { GameManager::Instance().ShowRewardAD(1); }

// Runs when the advert event is raised, not on the click. A score of 120 pays 240 here, against
// 120 from btn_GetClick.
void SuccessPanel::Ad1CallBack() {
    const int s = 2 * GameManager::Instance().NowScore();
    if (IMenuResults* menu = MenuResults()) menu->AddMoney(s, 10);
    if (LogServerManager* log = LogServerManager::Instance()) log->LogMoneyChange(s, "结算双倍");
    UIManager::Instance().PopPanel(gameObject()->name);
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
    BackToMenu();
}

void SuccessPanel::close() {
    // StarsIE may still be waiting; left running, it would light stars again after ResetPanel has
    // hidden them.
    StopAllRoutines();
    for (auto& p : array_Star)
        if (ParticleEmitter* e = p.get()) e->Stop();
    ResetPanel();
}

void SuccessPanel::DisableJiangBei() {
    if (Image* i = rawImage_Trophy.get()) i->color = {1, 1, 1, 0};
}

void SuccessPanel::OnExit() {
    if (Transform* b = body()) b->SetLocalScale(Vec3::zero);
    transform().SetLocalScale(Vec3::zero);
    if (GameObject* g = guang.get()) g->SetActive(false);
    if (Random::Range(0, 2) == 0) {
        // The offer is optional: if its panel cannot be pushed, that is logged and the rank step
        // below still runs.
        try {
            UIManager::Instance().PushPanel(UIPanelType::RewardMoneyPanel);
        } catch (const std::exception& e) {
            Log::Info(std::string("SuccessPanel: no reward-money offer (") + e.what() + ")");
        }
    }
    // Holds when nowLevel is a multiple of 5 as the panel closes, such as 5 or 10; at 7 the
    // remainder is 2 and nothing happens.
    if (GameManager::Instance().nowLevel % 5 == 0)
        if (IMenuResults* menu = MenuResults()) menu->btn_RankClick();
}

}  // namespace game
