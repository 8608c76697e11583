/*
 * Connects the game's screens to the layout system and drives them for demos.
 * RegisterScreenComponents gives layouts a factory per component name, so it must run before a
 * layout using those names is built; some factories first fill display stages with models.
 * BuildMenuCanvas then creates the menu in the start-up scene. The remaining functions work
 * through that menu, the save records and the game manager: ShowLevel and PressPlay start play,
 * while the two demo functions prepare a state and then act on set frames.
 */
#include "content/ScreenContent.h"

#include <algorithm>

#include "animals/CanPanel.h"
#include "battle/AddMoneyTween.h"
#include "battle/BattleHint.h"
#include "battle/BattlePanel.h"
#include "battle/BattleStart.h"
#include "battle/FailPanel.h"
#include "battle/PausePanel.h"
#include "battle/PlayerRole.h"
#include "battle/SuccessPanel.h"
#include "content/GalleryModels.h"
#include "content/LevelScenes.h"
#include "content/MenuCamera.h"
#include "content/SponsorCard.h"
#include "content/TrophyModels.h"
#include "content/WeaponTemplates.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "data/WeaponType.h"
#include "menus/HookPanel.h"
#include "menus/JuHuaPanel.h"
#include "menus/LevelItem.h"
#include "menus/MainButtonTween.h"
#include "menus/PlayerInfoPanel.h"
#include "menus/RankItem.h"
#include "menus/RankPanel.h"
#include "menus/RefreshTrophyPanel.h"
#include "menus/RookiePanel.h"
#include "menus/SettingPanel.h"
#include "menus/StagePanel.h"
#include "menus/TipsPanel.h"
#include "menus/TrophyListItem.h"
#include "menus/TrophyPanel.h"
#include "menus/UIController.h"
#include "platform/log/Log.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "services/MaxAskPanel.h"
#include "shop/LucklyPanel.h"
#include "shop/RewardPanels.h"
#include "shop/ShopPanel.h"
#include "shop/WeaponItem.h"
#include "shop/WeaponPanel.h"

namespace content {

using namespace platform;

namespace {

// For components that need nothing prepared on their object: the factory ignores the layout's JSON
// node and just adds T.
template <class T>
void Plain(const char* name) {
    Layout::RegisterComponent(
        name, [](GameObject& root, const JsonNode&) -> Component* { return root.AddComponent<T>(); });
}

// Setting a parent's layer leaves its children's as they were, so the whole tree is walked.
// Children added afterwards are not covered.
void SetLayer(GameObject& go, int layer) {
    go.layer = layer;
    for (int i = 0; i < go.transform().childCount(); ++i)
        SetLayer(*go.transform().GetChild(i)->gameObject(), layer);
}

const Color kDisplayFill{0.6f, 0.6f, 0.6f, 1};
const Color kDisplayRim{0.35f, 0.36f, 0.38f, 1};

// A display stage's weapon holder: the model is read and fitted when the holder is first shown,
// not while the menu is built (a stage holds every weapon and shows one).
class WeaponDisplayModel : public Component {
public:
    // The three public fields are filled in by BuildWeaponModels after the component has been
    // added, so the holder must be inactive at that moment. On an active holder OnEnable would run
    // with no renderer, mark itself done and leave the weapon without a model for good.
    std::string weapon;
    // Greatest width and height of the fitted model. With 1.8 across and a picture of 400 by 300
    // it is 1.8 by 1.35.
    Vector2 fit{1};
    Ref<ModelRenderer> renderer;

    // Runs at each showing but does its work once. The flag is set before the checks, so a model
    // that could not be read is not tried again.
    void OnEnable() override {
        if (filled_) return;
        filled_ = true;
        ModelRenderer* r = renderer.get();
        if (!r) return;
        r->model = WeaponModel(weapon);
        if (r->model) DisplaySlot::CentreModel(transform(), fit);
    }

private:
    bool filled_ = false;
};

// One model per weapon row on a display stage (the level page's, each weapon card's), named like
// the row's prefab: side on, barrel to the right, centred on its holder and at most `across`
// units long (the cards' cameras see 2.36 across, the level page's and the offer's about 2).
void BuildWeaponModels(GameObject& root, const char* slotPath, float across = 1.8f) {
    // A layout without this path, or without a slot on it, gets no models, and the panel is still
    // created.
    Transform* slotT = root.transform().Find(slotPath);
    auto* slot = slotT ? slotT->gameObject()->GetComponent<DisplaySlot>() : nullptr;
    if (!slot) return;
    Transform* stage = slot->stage();
    // A studio light of the stage's own: a fill from the eye and a rim on the edges, so dark
    // finishes show their shape on any level's light instead of a black cut-out.
    if (GameObject* eye = slot->cameraObject())
        if (auto* cam = eye->GetComponent<Camera>()) {
            cam->fillLight = kDisplayFill;
            cam->rimLight = kDisplayRim;
        }
    // Reads the weapon rows as they stand now, so the table has to be loaded before a layout with
    // such a stage is built.
    for (const auto& row : game::MyData::myweapondatas) {
        GameObject* holder = GameObject::Create(row.prefab_name, stage);
        holder->transform().SetLocalEulerAngles({0, 90, 0});  // side on, barrel to the right
        GameObject* go = GameObject::Create("Model", &holder->transform());
        auto* r = go->AddComponent<ModelRenderer>();
        // Comes after the Model child is created, since SetLayer reaches just the children that
        // exist by then.
        SetLayer(*holder, slot->layer);
        holder->SetActive(false);
        // Added while the holder is hidden: it fills the model in when the holder first shows.
        auto* lazy = holder->AddComponent<WeaponDisplayModel>();
        lazy->weapon = row.prefab_name;
        // As high as the picture's shape allows, turning about its middle.
        lazy->fit = {across, across * slot->textureSize.y / std::max(1.f, slot->textureSize.x)};
        lazy->renderer = Ref<ModelRenderer>(r);
    }
}

}  // namespace

// Each name must match the one used in the layout files. Where a factory fills a stage, it does so
// before adding the panel, so the models already exist when the panel's own start-up code runs.
void RegisterScreenComponents() {
    Plain<game::UIController>("UIController");
    Plain<game::LevelItem>("LevelItem");
    Plain<game::AddMoneyTween>("AddMoneyTween");
    Plain<game::BattlePanel>("BattlePanel");
    Plain<game::BattleHint>("BattleHint");
    Plain<game::SuccessPanel>("SuccessPanel");
    Plain<game::FailPanel>("FailPanel");
    Plain<game::PausePanel>("PausePanel");
    Plain<game::TrophyListItem>("TrophyListItem");
    Plain<game::SettingPanel>("SettingPanel");
    Plain<game::TipsPanel>("TipsPanel");
    Plain<game::JuHuaPanel>("JuHuaPanel");
    Layout::RegisterComponent("HookPanel", [](GameObject& root, const JsonNode&) -> Component* {
        BuildGalleryDisplays(root);
        return root.AddComponent<game::HookPanel>();
    });
    Layout::RegisterComponent("RookiePanel", [](GameObject& root, const JsonNode&) -> Component* {
        BuildWeaponModels(root, "bg/Body/Weapon");
        return root.AddComponent<game::RookiePanel>();
    });
    Plain<game::RankItem>("RankItem");
    Plain<game::RankPanel>("RankPanel");
    Plain<game::PlayerInfoPanel>("PlayerInfoPanel");
    Plain<game::RefreshTrophyPanel>("RefreshTrophyPanel");
    Layout::RegisterComponent("TrophyPanel", [](GameObject& root, const JsonNode&) -> Component* {
        BuildTrophyDisplays(root);
        return root.AddComponent<game::TrophyPanel>();
    });
    Plain<game::MaxAskPanel>("MaxAskPanel");
    Plain<game::CanPanel>("CanPanel");
    Plain<SponsorCard>("SponsorCard");
    InstallAdContent();
    Plain<game::ShopPanel>("ShopPanel");
    Plain<game::WeaponPanel>("WeaponPanel");
    Plain<game::LucklyPanel>("LucklyPanel");
    Plain<game::OnlineRevenuePanel>("OnlineRevenuePanel");
    Plain<game::RewardMoneyPanel>("RewardMoneyPanel");
    Plain<game::RatePanel>("RatePanel");
    Layout::RegisterComponent("WeaponItem", [](GameObject& root, const JsonNode&) -> Component* {
        // Every card has its own stage, apart from the others, so each camera sees one card's model.
        static int cards = 0;
        if (Transform* t = root.transform().Find("Card/Gun"))
            if (auto* slot = t->gameObject()->GetComponent<DisplaySlot>()) {  // its camera moves with it
                // The first card moves by 40 and the second by 80. The remainder holds the shift
                // to 39960 at most, so positions begin to repeat after 1000 cards.
                const Vector3 shift(40.f * static_cast<float>(++cards % 1000), 0, 0);
                // The shift is added to the stage's own position, so the place the slot gave it
                // still counts.
                slot->stage()->SetPosition(slot->stage()->position() + shift);
            }
        BuildWeaponModels(root, "Card/Gun", 2.2f);  // long rifles fill the card
        return root.AddComponent<game::WeaponItem>();
    });
    Layout::RegisterComponent("StagePanel", [](GameObject& root, const JsonNode&) -> Component* {
        BuildWeaponModels(root, "Page/Down/Weapon/Model");
        // The level page shows the selected weapon from the game's first frame: its model is read
        // with the menu, not in that frame.
        if (game::SaveData::HasInstance())
            if (const auto* row =
                    game::MyData::GetMyWeaponDataByID(game::SaveData::Instance().nowSelectWeapon))
                WeaponModel(row->prefab_name);
        return root.AddComponent<game::StagePanel>();
    });
}

// The level number is set before loading because BuildLevel sizes the navigation crowd from it.
// The menu is optional: without it the unlock step is skipped and the level still loads. Returns
// false with `error` filled in when the scene fails to load.
bool ShowLevel(int level, std::string& error) {
    game::GameManager::Instance().SetNowLevel(level);
    // The argument includes inactive objects, so the menu is found while hidden too.
    auto* menu = GameObject::FindObjectOfType<game::UIController>(true);
    if (auto* stage =
            menu ? dynamic_cast<game::StagePanel*>(menu->GetPanel(game::UIPanelType::StagePanel)) : nullptr)
        if (level > game::StagePanel::NextLevel()) stage->SetUnLockLevel(true);
    return SceneManager::LoadScene(LevelSceneName(level), error);
}

// Prepares the state for one named demo and, for most menu pages, opens the page as a button press
// would. The values go into the live save records, and they are written before the page opens so
// that it shows them. A page demo without a menu, or an unknown name, does nothing.
void ScreenDemoStart(const std::string& name) {
    auto* menu = GameObject::FindObjectOfType<game::UIController>(true);
    if (name == "trophies" && menu) {
        auto& s2 = game::SaveData2::Instance();
        // Indexed by t - 1: trophies 2 and 3 get 130 and 380 and the other two get 0, so the page
        // shows both zero and non-zero times.
        const int remaining[] = {0, 130, 380, 0};
        for (int t = 1; t <= 4; ++t) {
            game::TrophyPanel::GetTrophy(t);
            s2.SetTrophyTime(t, remaining[t - 1]);
        }
        menu->btn_TrophyClick();
        return;
    }
    if ((name == "rank" || name == "profile") && menu) {
        auto& save = game::SaveData::Instance();
        save.SetPlayerName("Ranger Kim");
        save.SetCountry(2);
        // Every fourth level gets 2 stars and the others 3, which makes 10 * 2 + 30 * 3 = 110
        // stars in all.
        for (int level = 1; level <= 40; ++level)
            game::SaveData2::Instance().SetLevelStarCount(level, level % 4 == 0 ? 2 : 3);
        if (name == "rank")
            menu->btn_RankClick();
        else
            menu->btn_PlayerInfoClick();
        return;
    }
    if ((name == "settings" || name == "settings-zh" || name == "settings-ar") && menu) {
        // Plain "settings" keeps the language in force; the other two switch it before the page
        // opens.
        if (name != "settings")
            if (auto* page =
                    dynamic_cast<game::SettingPanel*>(menu->GetPanel(game::UIPanelType::SettingPanel)))
                page->LanguageChanged(name == "settings-zh" ? 1 : 0);
        menu->btn_SettingClick();
        return;
    }
    if (name == "gallery" && menu) {
        menu->btn_SettingClick();  // the gallery opens from the settings page
        if (GameObject* page = menu->HomePage(4)) menu->MenuBtnOpen(page);
        // The index, the item data and the page shown are all given 1, so the panel's state agrees
        // with what is on screen.
        if (auto* hook = dynamic_cast<game::HookPanel*>(menu->GetPanel(game::UIPanelType::HookPanel))) {
            hook->index = 1;
            hook->SetHookItemData(1);
            hook->Show(1);
        }
        return;
    }
    // Shortens the ad's loading time, because ScreenDemoFrame asks for the ad as early as frame
    // 40.
    if (name == "video") AdMediation::Settings().loadSeconds = 0.2f;
    // Just the money and the owned weapons are set here; ScreenDemoFrame opens the page at frame
    // 20.
    if (name == "weapons") {
        auto& save = game::SaveData::Instance();
        save.SetMoney(4200);
        for (int id : {2, 5}) save.List_WeaponGot().Add(id);
    }
    // The "video" and "weapons" demos end here too, since their branches do not return.
    if (name != "levels") return;
    auto& save = game::SaveData::Instance();
    save.CompleteLevel = 7;
    // One entry for each of the seven completed levels. The loop bound, CompleteLevel and the
    // level shown next (8) all depend on this length and have to change together.
    const int stars[] = {3, 3, 2, 3, 1, 3, 2};
    for (int i = 0; i < 7; ++i) game::SaveData2::Instance().SetLevelStarCount(i + 1, stars[i]);
    std::string error;
    if (!ShowLevel(8, error)) Log::Error(error);
}

// Meant to be called once a frame with a rising number. The frames are compared for equality, so a
// skipped number loses its action and a repeated one performs it twice.
void ScreenDemoFrame(const std::string& name, long frame) {
    auto& gm = game::GameManager::Instance();
    const int pass = game::BattlePanel::PassScore();
    // Just over half the pass mark: a mark of 100 gives 51, and integer division turns 5 into 3.
    // From a mark of 3 upwards this stays below a pass, unlike the "won" demo, which adds the full
    // mark.
    if (name == "star" && frame == 100)
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, pass / 2 + 1);
    if (name == "won" && frame == 100) game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, pass);
    if (name == "weapons" && frame == 20)
        if (auto* menu = GameObject::FindObjectOfType<game::UIController>(true)) menu->btn_WeaponClick();
    if (name == "shop" && frame == 20)  // as the header's shop button opens it
        if (auto* menu = GameObject::FindObjectOfType<game::UIController>(true)) menu->btn_ShopClick();
    if (name == "video" && frame == 40) gm.ShowRewardAD(6);
    // The panel is pushed 20 frames before the event is sent, so that it is there to receive it.
    if (name == "wheel" && frame == 20) game::UIManager::Instance().PushPanel(game::UIPanelType::LucklyPanel);
    if (name == "wheel" && frame == 40) game::EventCenter::Broadcast(game::EventTypeEnum::AdLuckyWheel);
    if (name == "can" && frame == 90) {
        // The can is added to the store before it is thrown. Without a player in the scene the
        // food is still added and the throw is left out.
        game::SaveData2::Instance().AddFoods(game::MyEnemyData::Food::can_vegetables);
        if (auto* role = game::PlayerRole::instance) role->ThrowCan(game::MyEnemyData::Food::can_vegetables);
    }
    // The score comes first and the bullets go afterwards, so the battle runs out of shots past
    // half the mark but short of a pass.
    if (name == "defeat" && frame == 100) {
        game::EventCenter::Broadcast(game::EventTypeEnum::AddScore, pass / 2 + 1);
        gm.SetBulletNumber(0);
    }
}

// Goes through the level page when there is one, so the page's own play steps run. Otherwise the
// battle is started directly, which covers a menu that failed to build.
void PressPlay(int weaponIndex) {
    auto* menu = GameObject::FindObjectOfType<game::UIController>(true);
    auto* stage =
        menu ? dynamic_cast<game::StagePanel*>(menu->GetPanel(game::UIPanelType::StagePanel)) : nullptr;
    if (stage)
        stage->Play(weaponIndex);
    else
        game::StartBattle(weaponIndex);
}

// States other than these three endings, Battle among them, fall to the default and name no
// result.
std::string BattleResult() {
    switch (game::GameManager::Instance().gameState) {
        case game::GameState::Success:
            return "Success";
        case game::GameState::Fail:
            return "Fail";
        case game::GameState::Die:
            return "Die";
        default:
            return "";
    }
}

// The canvas is created in the given start-up scene and not in a level's, so replacing the level
// does not take the menu with it. If the menu cannot be built, the error is logged and the empty
// canvas stays.
void BuildMenuCanvas(Scene& start) {
    GameObject* canvas = GameObject::CreateIn(start, "UICanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    GameObject* menu = Resources::Instantiate("Prefabs/UI/UIController", &canvas->transform());
    if (!menu) {
        Log::Error("the main menu did not build; the level shows without it");
        return;
    }
    // Renaming this object breaks the path lookup of the panel layer, and with it the opening of
    // panels.
    menu->name = "bg";  // the panel layer is found as UICanvas/bg/PopPanel
    // A menu layout without this path keeps its buttons where the layout put them and gets no
    // tween.
    if (Transform* tabs = menu->transform().Find("DownPanel/Tabs")) {
        auto* row = tabs->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->childAlignment = TextAnchor::MiddleCenter;
        // Lets the group set the size of the tabs as well as their place, so sizes given to the
        // tabs themselves do not hold.
        row->childControlWidth = row->childControlHeight = true;
        tabs->gameObject()->AddComponent<game::MainButtonTween>();
    }
}

}  // namespace content
