/*
 * Runs the main menu by binding widgets from the layout, building the home pages and then reacting
 * to taps, save changes and game state. Awake must finish first, because Start and the handlers
 * use the bound widgets without looking them up again. A tab tap moves the highlight through
 * anim_MenuBtnClick and then swaps pages through MenuBtnOpen; LastClick and LastOpen remember what
 * to dim and what to close. Header texts are filled once in Start and afterwards follow SaveData
 * through Display. Trophy, rating and save notices are routines that wait until the menu can show
 * them.
 */
#include "menus/UIController.h"

#include "battle/AddMoneyTween.h"
#include "battle/UiTweens.h"
#include "battle/WaveManager.h"
#include "core/EventCenter.h"
#include "core/GameManager.h"
#include "core/UIBase.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/DataManager.h"
#include "data/SaveData.h"
#include "menus/HookPanel.h"
#include "menus/MainButtonTween.h"
#include "menus/ScemeMove.h"
#include "menus/StagePanel.h"
#include "menus/TipsPanel.h"
#include "menus/TrophyPanel.h"
#include "menus/mTextAdd.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "weapons/GameObjectPool.h"

namespace game {

using namespace platform;

namespace {
// Home page index -> the panel type whose template makes it.
constexpr UIPanelType kPageTypes[UIController::kHomePages] = {
    UIPanelType::ShopPanel,   UIPanelType::TrophyPanel, UIPanelType::StagePanel,
    UIPanelType::WeaponPanel, UIPanelType::HookPanel,   UIPanelType::SettingPanel};
constexpr Color kTabOn{1, 1, 1, 1};
// Multiplied into the tab's label colour, so 0.62 greys the label of the tab that was left.
constexpr Color kTabOff{0.62f, 0.62f, 0.62f, 1};

// A null button is skipped, so a layout without that widget still loads. The lambda owns the
// callback and drops the clicked object, since the handlers here need no argument.
void OnClick(Button* b, std::function<void()> fn) {
    if (!b) return;
    UIEventListener::GET(b->gameObject())->OnClick += [fn = std::move(fn)](GameObject*) { fn(); };
}
}  // namespace

void UIController::Awake() {
    LayoutBinder bind(*this);
    btn_PlayerInfo = bind.Get<Button>("Top/Header/PlayerInfo");
    image_Country = bind.Get<Image>("Top/Header/PlayerInfo/Flag");
    text_PlayerName = bind.Get<Text>("Top/Header/PlayerInfo/Name");
    btn_Rank = bind.Get<Button>("Top/Header/PlayerInfo/Rank");
    text_Rank = bind.Get<Text>("Top/Header/PlayerInfo/Rank/Text");
    image_Money = bind.Get<Image>("Top/Header/Money/Icon");
    text_Money = bind.Get<Text>("Top/Header/Money/Text");
    btn_Shop = bind.Get<Button>("Top/Header/Money/Add");
    btn_Music = bind.Get<Button>("Top/Header/Music");
    btn_Luckly = bind.Get<Button>("Top/Side/Luckly");
    btn_OnlineRevenue = bind.Get<Button>("Top/Side/OnlineRevenue");
    btn_Airdrop = bind.Get<Button>("Top/Side/Airdrop");
    btn_Weapon = bind.Get<Button>("Top/Side/Weapon");
    topGroup_ = bind.Get<CanvasGroup>("Top");
    tabsGroup_ = bind.Get<CanvasGroup>("DownPanel");
    side_ = bind.Object("Top/Side");
    tr_DownPanel = &bind.Object("DownPanel")->transform();
    tr_Select = &bind.Object("DownPanel/Tabs/Stage/Select")->transform();
    btn_Trophy = bind.Get<Button>("DownPanel/Tabs/Trophy");
    btn_Setting = bind.Get<Button>("DownPanel/Tabs/Setting");
    tr_AddMoneyPanel = &bind.Object("AddMoneyPanel")->transform();
    rawImage_Trophy = bind.Get<Image>("TrophyPicture");
    {
        // The 3D picture is a child of the trophy image, so it scales and flies with it. It has
        // its own colour, which lets ShowTrophyIE hide the cup at alpha 0 while the model stays
        // visible. It starts transparent and takes no touches.
        GameObject* m = RectTransform::Create("Model", &rawImage_Trophy->transform());
        RectTransform::Of(m)->Stretch();
        trophyModel_ = m->AddComponent<RawImage>();
        trophyModel_->raycastTarget = false;
        trophyModel_->color = {1, 1, 1, 0};
    }
    Guang = bind.Get<ParticleEmitter>("TrophyPicture/Glow");
    M_GameFailedCanvasGroup = bind.Get<CanvasGroup>("GameFailed");
    M_GameFailedImage = bind.Get<Image>("GameFailed");
    M_FailImage = bind.Get<Image>("GameFailed/Card");
    blackBg = bind.Get<Image>("BlackBg");
    loadingSpinner = bind.Object("BlackBg/Spinner");
    toast_ = bind.Get<CanvasGroup>("Toast");
    toastText_ = bind.Get<Text>("Toast/Text");
    item_AddMoneyTween = Resources::Load("Prefabs/UI/AddMoneyTween");
    if (!item_AddMoneyTween) Log::Error("UIController: no flying-coins template Prefabs/UI/AddMoneyTween");
    for (int i = 0; i < kFlagCount; ++i) list_County.push_back(FlagSprite(i));
    // The stage tab counts as the last one clicked because BuildHomePages opens page 2. The two
    // must agree, or the first tab change would dim the wrong label.
    LastClick = bind.Get<Button>("DownPanel/Tabs/Stage");

    OnClick(btn_Shop.get(), [this] { btn_ShopClick(); });
    OnClick(btn_Weapon.get(), [this] { btn_WeaponClick(); });
    OnClick(btn_Trophy.get(), [this] { btn_TrophyClick(); });
    OnClick(btn_Luckly.get(), [this] { btn_LucklyClick(); });
    OnClick(btn_Setting.get(), [this] { btn_SettingClick(); });
    OnClick(btn_PlayerInfo.get(), [this] { btn_PlayerInfoClick(); });
    OnClick(btn_OnlineRevenue.get(), [this] { btn_OnlineRevenueClick(); });
    OnClick(btn_Airdrop.get(), [this] { btn_AirdropClick(); });
    OnClick(btn_Music.get(), [this] { btn_MusicClick(); });
    OnClick(btn_Rank.get(), [this] { btn_RankClick(); });

    // The defeat overlay, trophy picture and spinner start hidden whatever state the layout gives
    // them. The trophy is hidden by zero scale, which is also where its animation begins and ends.
    M_GameFailedCanvasGroup->alpha = 0;
    M_GameFailedImage->raycastTarget = false;
    M_FailImage->SetEnabled(false);
    rawImage_Trophy->transform().SetLocalScale(Vec3::zero);
    loadingSpinner->SetActive(false);

    // Pages are built before the tabs are wired, so a tap finds list_HomePanel already filled.
    BuildHomePages();
    // The tabs the controller does not wire itself: each opens its page and moves the highlight.
    WireTab("DownPanel/Tabs/Shop", 0);
    WireTab("DownPanel/Tabs/Stage", 2);
    WireTab("DownPanel/Tabs/Weapon", 3);
}

// Makes one panel per entry of kPageTypes and keeps both the panel and the object that is switched
// on and off. Both lists get their full size first, so a page that is skipped leaves a null slot
// and the other indices keep their meaning. HomePage and GetPanel then return nullptr for it.
void UIController::BuildHomePages() {
    Transform* pages = &LayoutBinder(*this).Object("HomePages")->transform();
    list_HomePanel.assign(kHomePages, {});
    pagePanels_.assign(kHomePages, {});
    for (int i = 0; i < kHomePages; ++i) {
        const std::string path = "Prefabs/UI/" + std::string(UIPanelTypeName(kPageTypes[i]));
        if (!Resources::HasTemplate(path)) {
            Log::Info("UIController: home page " + std::to_string(i) + " (" + path +
                      ") is not in this build");
            continue;
        }
        GameObject* go = Resources::Instantiate(path, pages);
        UIBase* ui = go ? go->GetComponent<UIBase>() : nullptr;
        if (!ui) {
            Log::Error("UIController: home page " + path + " did not build a panel");
            continue;
        }
        pagePanels_[i] = ui;
        // Registered by hand because these panels are made here and not through a UIManager push.
        UIManager::Instance().panelDict[kPageTypes[i]] = Ref<UIBase>(ui);
        // The switched object is the panel's first child, so the root with the UIBase component
        // stays active while its page is hidden. A panel without children is switched as a whole.
        GameObject* page = ui->transform().childCount() > 0 ? ui->transform().GetChild(0)->gameObject() : go;
        list_HomePanel[i] = page;
        page->SetActive(i == 2);
    }
    // Matches the one page left active above. If page 2 was not built this is null, and
    // MenuBtnOpen then has nothing to close.
    LastOpen = list_HomePanel[2];
}

// Remembers the tab and binds it to its page index. The list grows to six slots on the first call,
// so pages can be wired in any order; the trophy and setting tabs use their own click handlers
// instead.
void UIController::WireTab(const std::string& path, int page) {
    Button* b = LayoutBinder(*this).Get<Button>(path);
    if (tabs_.size() < static_cast<size_t>(kHomePages)) tabs_.resize(kHomePages);
    tabs_[page] = b;
    OnClick(b, [this, page] { OpenHomePage(page); });
}

// The page is tested before anything moves, so a page that was not built gives a tip and leaves
// the highlight and the open page alone. Returning to page 2 turns the level's rendering back on,
// undoing the NotRenderScene call of the trophy and setting tabs.
void UIController::OpenHomePage(int index) {
    if (!HomePage(index)) {
        ShowTips(mTextAdd::Local("2088", "Coming soon"));
        return;
    }
    if (index >= 0 && index < static_cast<int>(tabs_.size()))
        if (Button* tab = tabs_[index].get()) anim_MenuBtnClick(tab);
    MenuBtnOpen(HomePage(index));
    if (index == 2)
        if (WaveManager* wm = WaveManager::instance()) wm->DoRenderScene();
}

// Looks for one stacked panel that really blocks the screen. Panels that are inactive or scaled to
// zero count as closed, and a background that is hidden, disabled or not a raycast target does not
// count as a pop-up. HasInstance comes first so that asking does not touch a manager that is
// absent.
bool UIController::PopUpShown() const {
    if (!UIManager::HasInstance()) return false;
    for (const auto& r : UIManager::Instance().panelStack) {
        UIBase* ui = r.get();
        if (!ui || !ui->gameObject()->activeInHierarchy() || ui->transform().localScale().x <= 0) continue;
        Transform* bg = ui->background();
        if (!bg || !bg->gameObject()->activeInHierarchy()) continue;
        if (auto* g = bg->gameObject()->GetComponent<Graphic>(); g && g->raycastTarget && g->enabled())
            return true;
    }
    return false;
}

// Pads to two digits: 7 gives "flags/07", 12 gives "flags/12", and 40 or -1 falls back to
// "flags/00".
std::string UIController::FlagSprite(int index) {
    if (index < 0 || index >= kFlagCount) index = 0;
    return (index < 10 ? "flags/0" : "flags/") + std::to_string(index);
}

// Returns nullptr for an index outside the list as well as for an empty slot, so callers can test
// the result instead of checking the range.
GameObject* UIController::HomePage(int index) const {
    if (index < 0 || index >= static_cast<int>(list_HomePanel.size())) return nullptr;
    return list_HomePanel[index].get();
}

void UIController::Start() {
    auto& save = SaveData::Instance();
    // The observer holds a Ref, not a bare this, so a change reported after the controller is gone
    // does nothing.
    Ref<UIController> self(this);
    saveObserver_ = save.PropertyChanged.Add([self](SaveData* s, const std::string& p) {
        if (self) self->Display(s, p);
    });
    EventCenter::AddListener<std::string>(EventTypeEnum::ShowTips,
                                          CallBack<std::string>(this, &UIController::ShowTips));
    tipsListening_ = true;
    // The observer only hears later changes, so the present values are written once here. Keep
    // these lines in step with Display, which formats the same fields.
    text_Money->text = std::to_string(save.Money());
    text_PlayerName->text = save.PlayerName();
    mTextAdd::Show(*text_Rank, "2086", "NO.{0}", {std::to_string(save.NowRank())});
    image_Country->sprite = FlagSprite(save.Country());
    Enter();
    StartRoutine(TellUnreadableSaveIE());
}

// A save file that could not be read was kept (aside, or where it was with saving off): the player
// is told once, in their language, as soon as the menu is in view.
Routine UIController::TellUnreadableSaveIE() {
    // With nothing to tell, the routine ends here without waiting.
    const SaveData::Unreadable what = SaveData::TakeUnreadableNotice();
    if (what == SaveData::Unreadable::None) co_return;
    Ref<Image> black(blackBg.get());
    // The tip waits until the black overlay is almost transparent, below alpha 0.01, since it
    // would otherwise run out behind it. A missing overlay counts as already clear.
    co_await WaitUntil([black] { return !black || black->color.a < 0.01f; });
    TipsPanel::holdSeconds = 5;
    if (what == SaveData::Unreadable::KeptAside)
        ShowTips(mTextAdd::Local(
            "2100", "Your saved game could not be read. It was kept aside and a new game has begun."));
    else
        ShowTips(mTextAdd::Local(
            "2101",
            "Your saved game could not be read. It is left as it was and this game will not be saved."));
}

void UIController::OnDestroy() {
    // The flag keeps a controller destroyed before Start from removing a listener it never added.
    // An exception from the removal is only logged, so the save observer below is still taken off.
    if (tipsListening_) {
        try {
            EventCenter::RemoveListener<std::string>(EventTypeEnum::ShowTips,
                                                     CallBack<std::string>(this, &UIController::ShowTips));
        } catch (const std::exception& e) {
            Log::Warning(std::string("UIController: ") + e.what());
        }
    }
    if (saveObserver_ && SaveData::HasInstance()) SaveData::Instance().PropertyChanged.Remove(saveObserver_);
}

void UIController::Update() {
    // The header and the side buttons belong to the menu: they step aside while a level is played.
    const GameState s = GameManager::Instance().gameState;
    // Success counts as menu too, so the header is already back while the result is on screen.
    const float want = (s == GameState::Menu || s == GameState::Success) ? 1.f : 0.f;
    const bool popUp = PopUpShown();
    if (CanvasGroup* g = topGroup_.get()) {
        // A full fade takes a quarter of a second: a frame of 0.05 s moves alpha by 0.2, and min
        // or max stops it at the target. Unscaled time keeps it moving when the game clock is
        // stopped. Touches follow the target and not the alpha, so they are cut as soon as the
        // fade-out begins.
        const float step = Time::unscaledDeltaTime() * 4.f;
        g->alpha = want > g->alpha ? std::min(want, g->alpha + step) : std::max(want, g->alpha - step);
        g->blocksRaycasts = g->interactable = want > 0 && !popUp;
    }
    // The tab bar only reacts to pop-ups here; during a battle HideDownPanel slides it away
    // instead.
    if (CanvasGroup* g = tabsGroup_.get()) g->blocksRaycasts = g->interactable = !popUp;
    // The angle is computed from the clock, not added up per frame: 300 degrees a second, one turn
    // every 1.2 s.
    if (GameObject* spin = loadingSpinner.get(); spin && spin->activeSelf())
        spin->transform().SetLocalEulerAngles({0, 0, -Time::unscaledTime() * 300.f});
    // The overlay stays in the scene at alpha 0, so it must stop catching touches once it is clear
    // or the whole menu would be dead.
    if (Image* b = blackBg.get()) b->raycastTarget = b->color.a > 0.01f;
    // Developer key F2: the free camera on the level behind the menu, on and off.
    if (Input::GetKeyDown(KeyCode::F2) && s == GameState::Menu)
        if (GameObject* cam = GameManager::Instance().sceneCamera.get()) {
            // The first press adds the component; later presses toggle it, so only one is ever
            // added here.
            auto* free = cam->GetComponent<ScemeMove>();
            if (!free)
                cam->AddComponent<ScemeMove>();
            else
                free->SetEnabled(!free->enabled());
        }
}

// Matches the property by name and refreshes just that widget. Names without a branch are ignored,
// so a new header field needs a branch here and a first value in Start.
void UIController::Display(SaveData* sender, const std::string& property) {
    if (!sender) return;
    if (property == "Money") {
        PulseMoneyText();
        text_Money->text = std::to_string(sender->Money());
    } else if (property == "PlayerName") {
        text_PlayerName->text = sender->PlayerName();
    } else if (property == "Country") {
        image_Country->sprite = FlagSprite(sender->Country());
    } else if (property == "NowRank") {
        mTextAdd::Show(*text_Rank, "2086", "NO.{0}", {std::to_string(sender->NowRank())});
    }
}

void UIController::PulseMoneyText() {
    Transform* t = text_Money ? &text_Money->transform() : nullptr;
    if (!t) return;
    // The label rests at scale 0.5, swells to 0.6 and returns, 0.1 s each way. Killing the running
    // tween first keeps quick payments from fighting over the scale, and because both targets are
    // absolute, an interrupted pulse still ends at 0.5.
    Tweens::Kill(t);
    Ref<Transform> rt(t);
    UiTweens::Scale(t, {0.6f, 0.6f, 0.6f}, 0.1f)->OnComplete([rt] {
        UiTweens::Scale(rt.get(), {0.5f, 0.5f, 0.5f}, 0.1f);
    });
}

Transform* UIController::MoneyIcon() { return image_Money ? &image_Money->transform() : nullptr; }

void UIController::SetTrophyPictureAlpha(float a) {
    if (Image* i = rawImage_Trophy.get()) i->color = {1, 1, 1, a};
}

// Finds home page panels only. Other types give nullptr, as does a page that was not built, and
// callers rely on that through dynamic_cast, which passes null on.
UIBase* UIController::GetPanel(UIPanelType type) const {
    for (int i = 0; i < kHomePages; ++i)
        if (kPageTypes[i] == type)
            return pagePanels_.size() > static_cast<size_t>(i) ? pagePanels_[i].get() : nullptr;
    return nullptr;
}

// Pays `money` and shows `count` flying coins; the two numbers are independent. Without a template
// or a pooled object the animation is left out, but the sound and the payment still happen.
void UIController::AddMoney(int money, int count) {
    GameObject* go = item_AddMoneyTween
                         ? GameObjectPool::Instance().CreateObject(item_AddMoneyTween, tr_AddMoneyPanel.get())
                         : nullptr;
    AudioManager::Instance().PlaySound(AudioType::获得钱, 1.f);
    if (go) {
        go->SetActive(false);  // shown again below, once it knows its count
        if (auto* coins = go->GetComponent<AddMoneyTween>()) coins->itemCount = count;
        // Pooled objects may come back with an old pose, so it is reset before the object is
        // shown. If a control is selected, usually the button just pressed, the coins start from
        // its position instead of the panel's centre.
        go->transform().SetLocalPosition(Vec3::zero);
        go->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
        go->transform().SetLocalScale(Vec3::one);
        go->SetActive(true);
        if (EventSystem* es = EventSystem::current())
            if (GameObject* sel = es->currentSelectedGameObject())
                go->transform().SetPosition(sel->transform().position());
    }
    auto& save = SaveData::Instance();
    // The balance changes at once and does not wait for the coins to land.
    save.SetMoney(save.Money() + money);
}

// The text is handed over through the static TipsPanel::tipsStr, so it is set before the panel is
// pushed. If the push throws, the error is logged and control falls through to the toast, so the
// line is still shown.
void UIController::ShowTips(std::string str) {
    lastTips = str;
    TipsPanel::tipsStr = str;
    Log::Info("tip: " + str);
    if (Resources::HasTemplate("Prefabs/UI/TipsPanel")) {
        try {
            UIManager::Instance().PushTips(UIPanelType::TipsPanel, false);
            return;
        } catch (const std::exception& e) {
            Log::Error(std::string("UIController: ") + e.what());
        }
    }
    // Until the tips panel exists the menu's own toast shows the line: in, 1.6 s, out.
    CanvasGroup* g = toast_.get();
    if (!g) return;
    toastText_->text = str;
    // A toast still fading from an earlier tip is stopped first, or its fade-out would hide the
    // new text early.
    Tweens::Kill(g);
    Ref<CanvasGroup> rg(g);
    UiTweens::Fade(g, 1.f, 0.2f)->SetUpdate(true).OnComplete([rg] {
        if (auto t = UiTweens::Fade(rg.get(), 0.f, 0.3f)) t->SetDelay(1.6f).SetUpdate(true);
    });
}

// Slides the tab bar down by 156 and the stage page's own bottom image by 300, both over `time`.
// If the stage panel was not built, only the tab bar moves.
void UIController::HideDownPanel(float time) {
    if (auto* stage = dynamic_cast<StagePanel*>(GetPanel(UIPanelType::StagePanel)))
        UiTweens::Anchor(stage->image_BlackBg ? stage->image_BlackBg->rectTransform() : nullptr, {0, -300},
                         time);
    UiTweens::Anchor(tr_DownPanel ? RectTransform::Of(tr_DownPanel->gameObject()) : nullptr, {0, -156}, time);
}

// Reverses HideDownPanel and also clears the defeat overlay. GameFailedExit must therefore come
// after this call if the overlay is to stay visible.
void UIController::ShowDownPanel(float time) {
    if (auto* stage = dynamic_cast<StagePanel*>(GetPanel(UIPanelType::StagePanel)))
        UiTweens::Anchor(stage->image_BlackBg ? stage->image_BlackBg->rectTransform() : nullptr, {0, 0},
                         time);
    UiTweens::Anchor(tr_DownPanel ? RectTransform::Of(tr_DownPanel->gameObject()) : nullptr, {0, 0}, time);
    M_GameFailedCanvasGroup->alpha = 0;
    M_FailImage->SetEnabled(false);
    M_GameFailedImage->raycastTarget = false;
}

void UIController::GameFailedExit() {
    // Three switches work together: alpha shows the group, raycastTarget makes it swallow touches
    // to the menu behind, and the card is enabled separately. HideGameFailed resets the same
    // three.
    M_GameFailedCanvasGroup->alpha = 1;
    M_GameFailedImage->raycastTarget = true;
    M_FailImage->SetEnabled(true);
}

void UIController::HideGameFailed() {
    M_GameFailedCanvasGroup->alpha = 0;
    M_GameFailedImage->raycastTarget = false;
    M_FailImage->SetEnabled(false);
}

// Switches the page without touching LastOpen, so the next MenuBtnOpen still knows which page to
// close.
void UIController::SetHomePanelActive(int index, bool on) {
    if (GameObject* p = HomePage(index)) p->SetActive(on);
}

// An exception from the push, such as for a panel that cannot be made, is logged here so that a
// tap does not bring down the menu.
void UIController::PushOrLog(UIPanelType type) {
    try {
        UIManager::Instance().PushPanel(type);
    } catch (const std::exception& e) {
        Log::Info(std::string("UIController: ") + e.what());
    }
}

// The shop and the weapon list are pages: opened from the header or the side they show as their
// tabs show them, so nothing of the level page stays tappable around them.
void UIController::btn_ShopClick() { OpenHomePage(0); }
void UIController::btn_WeaponClick() { OpenHomePage(3); }
void UIController::btn_RankClick() { PushOrLog(UIPanelType::RankPanel); }
void UIController::btn_LucklyClick() { PushOrLog(UIPanelType::LucklyPanel); }
void UIController::btn_PlayerInfoClick() { PushOrLog(UIPanelType::PlayerInfoPanel); }
void UIController::btn_OnlineRevenueClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    PushOrLog(UIPanelType::OnlineRevenuePanel);
}
void UIController::btn_AirdropClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    PushOrLog(UIPanelType::RookiePanel);
}

void UIController::btn_TrophyClick() {
    if (!HomePage(1)) {
        ShowTips(mTextAdd::Local("2088", "Coming soon"));
        return;
    }
    anim_MenuBtnClick(btn_Trophy.get());
    MenuBtnOpen(HomePage(1));
    // Opening the page counts as having seen the news, so the red dot goes out.
    if (Transform* dot = btn_Trophy->transform().Find("RedPoint")) dot->gameObject()->SetActive(false);
    if (WaveManager* wm = WaveManager::instance()) wm->NotRenderScene();
}

void UIController::btn_SettingClick() {
    if (!HomePage(5)) {
        ShowTips(mTextAdd::Local("2088", "Coming soon"));
        return;
    }
    anim_MenuBtnClick(btn_Setting.get());
    // Page 4 is opened and then closed again by the second MenuBtnOpen. Passing through it closes
    // the earlier page and takes the branch that calls CloseAll on the hook panel.
    if (HomePage(4)) MenuBtnOpen(HomePage(4));
    if (WaveManager* wm = WaveManager::instance()) wm->NotRenderScene();
    MenuBtnOpen(HomePage(5));
}

void UIController::btn_MusicClick() {
    // The sprite is chosen by the value before the press and MuteBgm gets the value after it.
    // `flag` starts true, so the first press picks "Tree/设置2" and passes false.
    const bool was = flag;
    flag = !flag;
    if (Image* img = btn_Music->GetComponent<Image>()) img->sprite = was ? "Tree/设置2" : "Tree/设置1";
    AudioManager::Instance().MuteBgm(flag);
}

void UIController::anim_MenuBtnClick(Button* button) {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    if (!button) return;
    if (Transform* sel = tr_Select.get()) {
        // There is one highlight object, moved from tab to tab. As first sibling it is drawn
        // behind the tab's icon and label, and it is stretched again because tabs can differ in
        // size.
        sel->SetParent(&button->transform(), false);
        sel->SetAsFirstSibling();
        if (RectTransform* r = RectTransform::Of(sel->gameObject())) {
            r->Stretch();
            r->SetAnchoredPosition({0, 0});
        }
    }
    // A page opened from code (not by its tab) widens its tab too.
    if (Transform* bar = button->transform().parent())
        if (auto* tween = bar->gameObject()->GetComponent<MainButtonTween>())
            tween->OnMouseEnter(button->gameObject());
    if (Text* t = button->gameObject()->GetComponentInChildren<Text>(true)) t->color = kTabOn;
    // Tapping the current tab again must not dim it, hence the test against `button`. LastClick is
    // updated last because this line still needs the old value.
    if (Button* last = LastClick.get(); last && last != button)
        if (Text* t = last->gameObject()->GetComponentInChildren<Text>(true)) t->color = kTabOff;
    LastClick = button;
}

// Shows `panel` and hides the page that was open. Null is ignored, so the current page stays.
// Reopening the same page skips the closing part, which would otherwise hide what was just shown.
void UIController::MenuBtnOpen(GameObject* panel) {
    if (!panel) return;
    panel->SetActive(true);
    GameObject* last = LastOpen.get();
    if (last && last != panel) {
        last->SetActive(false);
        // The gallery page lets go of what it shows when it closes.
        if (GameObject* parent = last->ParentObject();
            parent && pagePanels_.size() > 4 && pagePanels_[4] && parent == pagePanels_[4]->gameObject())
            if (auto* hook = dynamic_cast<HookPanel*>(pagePanels_[4].get())) hook->CloseAll();
    }
    LastOpen = panel;
    // The side buttons belong to the level page; the other pages use the whole width.
    if (GameObject* side = side_.get()) side->SetActive(panel == HomePage(2));
}

// The trophy is recorded at once, while the picture waits for the menu, so leaving before the
// animation does not lose the record.
void UIController::TrophyWon(int trophy) {
    TrophyPanel::GetTrophy(trophy);
    ShowTrophy(trophy);
}

void UIController::ShowTrophy(int index) { StartRoutine(ShowTrophyIE(index)); }

Routine UIController::ShowTrophyIE(int index) {
    // Both conditions must come in this order: the game first signals a trophy, then returns to
    // the menu. The signal is cleared only after both, so the same one does not start another
    // showing.
    co_await WaitUntil([] { return GameManager::Instance().GetTrophy(); });
    co_await WaitUntil([] { return GameManager::Instance().gameState == GameState::Menu; });
    GameManager::Instance().SetGetTrophy(false);
    // The trophy's own 3D picture from the trophy page, drawn once before it is shown; the cup
    // sprite stands in when the page has none.
    Ref<TrophyPanel> page(dynamic_cast<TrophyPanel*>(GetPanel(UIPanelType::TrophyPanel)));
    // Trophies count from 1 and the list from 0, so trophy 3 reads slot 2. A texture of 0 means
    // there is no picture, and the cup is used.
    const int tex = page && index >= 1 && index <= static_cast<int>(page->list_RenderTrophy.size())
                        ? page->list_RenderTrophy[index - 1]
                        : 0;
    RawImage* model = trophyModel_.get();
    if (tex && model) {
        page->SetModelShown(index, true);
        // One frame passes with the model switched on, so its camera has drawn before the texture
        // is put on screen.
        co_await NextFrame{};
        model->texture = tex;
    }
    if (ParticleEmitter* g = Guang.get()) g->Play();
    Image* pic = rawImage_Trophy.get();
    if (!pic) co_return;
    RectTransform* r = pic->rectTransform();
    r->SetAnchoredPosition3D({0, 0, 0});
    pic->transform().SetLocalScale(Vec3::zero);
    pic->color = {1, 1, 1, tex && model ? 0.f : 1.f};
    if (model) model->color = {1, 1, 1, tex ? 1.f : 0.f};
    Ref<Image> rp(pic);
    Ref<Button> trophy(btn_Trophy.get());
    // The picture grows for 0.7 s, rests 0.2 s, then shrinks while flying to the trophy tab for
    // 0.5 s. That is 1.4 s in all, which the 1.5 s wait below covers; change them together.
    UiTweens::Scale(&pic->transform(), {1.5f, 1.5f, 1.5f}, 0.7f)->OnComplete([rp, trophy] {
        if (!rp) return;
        UiTweens::Scale(&rp->transform(), Vec3::zero, 0.5f)->SetDelay(0.2f);
        if (trophy) UiTweens::Move(&rp->transform(), trophy->transform().position(), 0.5f)->SetDelay(0.2f);
    });
    // Once it has flown, a hidden trophy page keeps no camera busy.
    co_await WaitForSeconds(1.5f);
    // The model is switched off only if the trophy page is closed. If the player opened it during
    // the flight, the page itself is now using that model.
    if (page && tex && page->background() && !page->background()->gameObject()->activeInHierarchy())
        page->SetModelShown(index, false);
}

void UIController::ShowRate() { StartRoutine(ShowRateIE()); }

Routine UIController::ShowRateIE() {
    // Waits for the request first and the menu second, then opens the panel. HaveShowRate is only
    // read here, not cleared.
    co_await WaitUntil([] { return GameManager::Instance().HaveShowRate; });
    co_await WaitUntil([] { return GameManager::Instance().gameState == GameState::Menu; });
    PushOrLog(UIPanelType::RatePanel);
}

}  // namespace game
