/*
 * Keeps three things in step: the level the list rests on, the level number in GameManager and the
 * scene that is loaded. Awake picks the next unfinished level and loads its scene directly; Start
 * places the list on it and only then listens for the list. From there each settled snap runs
 * MyLoadScene, which stores the level and starts a load routine, behind the black cover in the
 * menu and bare otherwise. Both routines share isLoading, so loads run one after another, and the
 * play button ignores taps during a load or a drag. The weapon half walks the owned weapons in the
 * save.
 */
#include "menus/StagePanel.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleStart.h"
#include "battle/UiTweens.h"
#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "data/SaveManager.h"
#include "data/TableBounds.h"
#include "menus/LevelItem.h"
#include "menus/UIController.h"
#include "menus/mTextAdd.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "weapons/BulletScript.h"

namespace game {

using namespace platform;

namespace {
UIController* Menu() { return GameObject::FindObjectOfType<UIController>(true); }

// The list asks for far more items than there are levels, so an index outside 1 to kMaxLevel
// quietly gives nullptr. Only a lookup that fails inside that range is logged, and it ends in
// nullptr as well, so callers test a pointer and need no try block.
const MySceneData* RowOf(int level) {
    if (level < 1 || level > TableBounds::kMaxLevel) return nullptr;
    try {
        return &MyData::GetSceneDataByID(level);
    } catch (const std::exception& e) {
        Log::Warning(std::string("StagePanel: level ") + std::to_string(level) + ": " + e.what());
        return nullptr;
    }
}

// Each call adds one more handler, so a button should pass through here once; a second call would
// make one tap act twice.
void OnClick(Button* b, std::function<void()> fn) {
    if (!b) return;
    UIEventListener::GET(b->gameObject())->OnClick += [fn = std::move(fn)](GameObject*) { fn(); };
}
}  // namespace

// Six scenes repeat: level 6 gives (5 % 6) + 1 = "6" and level 7 gives (6 % 6) + 1 = "1". Zero and
// negative levels count as level 1, which keeps the remainder from going negative.
std::string StagePanel::SceneNameOf(int level) { return std::to_string(((std::max(level, 1) - 1) % 6) + 1); }

int StagePanel::NextLevel() {
    // A save that claims more than the levels there are still lands on a level that exists.
    const int done = std::clamp(SaveData::Instance().CompleteLevel, 0, TableBounds::kMaxLevel - 1);
    // The clamp stops one short of kMaxLevel because of this + 1: nothing completed gives level 1,
    // and kMaxLevel or more completed gives kMaxLevel.
    return done + 1;
}

void StagePanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    image_BlackBg = bind.Get<Image>("Page/bg/BottomShade");
    Up = bind.Object("Page/Up");
    Down = bind.Object("Page/Down");
    rect = bind.Get<RectTransform>("Page/Up/Rect");
    listView2 = bind.Get<LoopListView>("Page/Up/List");
    modelContent = bind.Get<DisplaySlot>("Page/Down/Weapon/Model")->stage();
    btn_Left = bind.Get<Button>("Page/Down/Weapon/Left");
    btn_Right = bind.Get<Button>("Page/Down/Weapon/Right");
    btn_Play = bind.Get<Button>("Page/Down/Play");
    text_WeaponCount = bind.Get<Text>("Page/Down/Weapon/Count");
    text_WeaponName = bind.Get<Text>("Page/Down/Weapon/Name");

    list_WeaponModel.clear();
    // The models live on the display slot's stage, one child per weapon named like its prefab;
    // the stage also holds the slot's camera, which stays.
    if (Transform* models = modelContent.get())
        for (int i = 0; i < models->childCount(); ++i) {
            GameObject* m = models->GetChild(i)->gameObject();
            for (const auto& row : MyData::myweapondatas)
                if (row.prefab_name == m->name) {
                    // One match is enough: a model enters the list once even when several weapon
                    // rows name the same prefab.
                    list_WeaponModel.emplace_back(m);
                    break;
                }
        }

    OnClick(btn_Left.get(), [this] { btn_LeftClick(); });
    OnClick(btn_Right.get(), [this] { btn_RightClick(); });
    // Cells sit with their snap point where the list puts item `nowLevel` (188 below its top).
    listView2->itemSnapPivot = {0.5f, 0.5f};
    // The pivot is a fraction of the view height measured from the bottom. A view 1000 high gives
    // 1 - (188 + 105) / 1000 = 0.707, the centre of a cell whose top lies 188 below the view's
    // top. With a height of 0 the division is skipped and the pivot stays as it was.
    if (RectTransform* view = RectTransform::Of(listView2->gameObject()); view && view->rect().height > 0)
        listView2->viewportSnapPivot = {0.5f, 1.f - (kListOffset + kCellHeight / 2) / view->rect().height};
    listView2->InitListView(kListItems, [this](LoopListView& l, int i) { return OnGetItemByIndex(l, i); });
    Init();
}

// Sets nowLevel before Start reads it to place the list. The load is the direct one, without cover
// or isLoading; if it fails, the page still comes up and the error goes to the log.
void StagePanel::Init() {
    GameManager& gm = GameManager::Instance();
    gm.nowLevel = NextLevel();
    scendDataHid = RowOf(gm.nowLevel);
    if (!SceneManager::LoadScene(SceneNameOf(gm.nowLevel)))
        Log::Error("StagePanel: the scene of level " + std::to_string(gm.nowLevel) + " did not load");
}

void StagePanel::Start() {
    OnClick(btn_Play.get(), [this] { btn_PlayClick(); });
    GameManager& gm = GameManager::Instance();
    // The list is placed before onSnapItemFinished gets its listener below, so opening the page
    // does not ask for a second load. A late report for this same level would still stop at the
    // nowLevel test in MyLoadScene.
    listView2->MovePanelToItemIndex(gm.nowLevel, kListOffset);
    listView2->FinishSnapImmediately();
    if (LevelItem* item = CellOf(gm.nowLevel)) item->SetPitch();
    Ref<StagePanel> self(this);
    // The save's list can outlive this page, so the handler tests its Ref before use, and the
    // returned id is kept for OnDestroy to take the handler off again.
    weaponObserver_ = SaveData::Instance().List_WeaponGot().OnInsert.Add(
        [self](PList<int>& l, const PListEventArgs<int>& e) {
            if (self) self->AddWeapon(l, e);
        });
    listView2->onBeginDrag.AddListener([self] {
        if (self) self->BeginDrag();
    });
    listView2->onEndDrag.AddListener([self] {
        if (self) self->EndDrag();
    });
    listView2->onSnapItemFinished.AddListener([self](LoopListView& l, LoopListViewItem& item) {
        if (self) self->MyLoadScene(l, item);
    });
    ShowWeaponModelByIndex(SaveData::Instance().nowSelectWeapon);
}

void StagePanel::OnDestroy() {
    // An id of 0 means Start never registered. The HasInstance test keeps the page from reaching
    // for save data that is already gone when everything is torn down.
    if (weaponObserver_ && SaveData::HasInstance())
        SaveData::Instance().List_WeaponGot().OnInsert.Remove(weaponObserver_);
}

// The page counts as shown when its first child is active. Besides following that state, this
// drives the small animations. The weapon swings rather than spins: 35 degrees either side of 90,
// so between 55 and 125, with a full swing about every 7.9 seconds (2 pi / 0.8) of unscaled time.
void StagePanel::Update() {
    const bool page = transform().childCount() > 0 && transform().GetChild(0)->gameObject()->activeSelf();
    if (GameObject* d = Down.get(); d && d->activeSelf() != page) d->SetActive(page);
    // Play switches Up off by itself; this line brings it back as soon as the page is active
    // again. Unlike Down, Up is not switched off here when the page goes.
    if (GameObject* u = Up.get(); u && page && !u->activeSelf()) u->SetActive(true);

    if (RectTransform* r = rect.get(); r && r->gameObject()->activeInHierarchy()) {
        num += flag ? -0.25f : 0.25f;
        // The height moves a quarter unit per frame and turns just past each limit: at 77.75 flag
        // becomes false and it grows, at 85.25 flag becomes true and it shrinks. The starting 86
        // is above the range and simply shrinks into it.
        if (num > 85 || num < 78) flag = !(num < 78);
        r->SetSizeDelta({526, num});
    }

    // With NextLevel() at 12, item 13 or later nearest the snap point sends the list back to 12,
    // while lower items are left alone. SetUnLockLevel(true) lifts this limit.
    if (!unLockLevel && listView2) {
        // The list springs back to the next unfinished level.
        if (listView2->CurSnapNearestItemIndex() > NextLevel())
            listView2->SetSnapTargetItemIndex(NextLevel());
    }
    // While AudioText is set, AudioValue is pushed out every frame and overrides a volume set
    // elsewhere.
    if (AudioText) AudioManager::Instance().ChangeBgmVolume(AudioValue);
    // The shown weapon turns slowly on its stand.
    for (auto& m : list_WeaponModel)
        if (GameObject* go = m.get(); go && go->activeSelf())
            go->transform().SetLocalEulerAngles(
                {12.f, 90.f + 35.f * std::sin(Time::unscaledTime() * 0.8f), 0.f});
}

void StagePanel::LateUpdate() {
    LoopListView* l = listView2.get();
    if (!l) return;
    // The distances read in the loop come from this call, so it has to run first.
    l->UpdateAllShownItemSnapData();
    for (int i = 0; i < l->ShownItemCount(); ++i) {
        LoopListViewItem* cell = l->GetShownItemByIndex(i);
        auto* item = cell ? cell->gameObject()->GetComponent<LevelItem>() : nullptr;
        if (!item) continue;
        // Cells shrink with their distance from the snap point: 0 gives 1 / 1.4, about 0.71, 100
        // gives 0.8 / 1.4, about 0.57, and from 122 on the lower limit of 0.54 holds.
        const float k =
            std::clamp((1 - std::abs(cell->distanceWithViewPortSnapCenter) / 500.f) / 1.4f, 0.54f, 1.f);
        if (CanvasGroup* g = item->contentGroup()) g->alpha = 1;
        if (GameObject* c = item->mContentRootObj.get()) c->transform().SetLocalScale({k, k, 1});
    }
}

LoopListViewItem* StagePanel::OnGetItemByIndex(LoopListView& list, int index) {
    // Items -1 and 0 still get a cell, though they have no level: their row is nullptr, as it is
    // for items past the last level, and SetItemData receives that nullptr.
    if (index < -1) return nullptr;
    const MySceneData* row = RowOf(index);
    LoopListViewItem* cell = list.NewListViewItem("level");
    if (!cell) return nullptr;
    auto* item = cell->gameObject()->GetComponent<LevelItem>();
    if (!item) return cell;
    // The flag stays with the cell, so a cell handed out again skips this block; otherwise each
    // reuse would add another tap handler. SetItemData below runs every time.
    if (!cell->isInitHandlerCalled) {
        cell->isInitHandlerCalled = true;
        item->Init();
        // A tap on a locked level says why nothing opens (a drag of the list is not a tap).
        Ref<LevelItem> tapped(item);
        UIEventListener::GET(cell->gameObject())->OnClick += [tapped](GameObject*) {
            if (tapped) tapped->TellWhyLocked();
        };
    }
    item->SetItemData(row);
    return cell;
}

LevelItem* StagePanel::CellOf(int level) {
    if (!content && listView2 && listView2->content()) content = &listView2->content()->transform();
    Transform* c = content.get();
    // The lookup goes by object name, so cells must keep the plain level number as their name. A
    // level with no cell under the content gives nullptr, which callers have to expect.
    Transform* cell = c ? c->Find(std::to_string(level)) : nullptr;
    return cell ? cell->gameObject()->GetComponent<LevelItem>() : nullptr;
}

void StagePanel::RefreshLevelList(int levelid) {
    LevelItem* item = CellOf(levelid);
    if (!item) return;
    const auto& stars = SaveData2::Instance().List_LevelStarCount();
    auto it = stars.find(levelid);
    // A level without an entry in the star list shows 0 stars.
    item->SetStarCount(it != stars.end() ? it->second : 0);
}

void StagePanel::MyLoadScene(LoopListView&, LoopListViewItem& item) {
    // The drag flag is cleared here and not in EndDrag, so the play button stays blocked while the
    // released list is still gliding to its resting place.
    isMoving = false;
    const int index = item.itemIndex();
    // picth is the level settled on before, 0 when there was none. Its stars are redrawn when it
    // is at most 5 items away: from 10 to 13 it is, from 10 to 16 it is not. This comes before the
    // early return, so settling on the same level again refreshes it too.
    if (picth != 0 && std::abs(picth - index) <= 5) RefreshLevelList(picth);
    GameManager& gm = GameManager::Instance();
    if (index == gm.nowLevel) return;
    gm.nowLevel = index;
    picth = index;
    if (LevelItem* li = CellOf(index)) li->SetPitch();
    // This call picks the overload with callbacks, which fades; both callbacks are left empty.
    if (gm.gameState == GameState::Menu)
        MyLoadScene(index, nullptr, nullptr);
    else
        LoadSceneNoFade(index);
}

void StagePanel::MoveListToLevel(int level) {
    listView2->MovePanelToItemIndex(level, kListOffset);
    listView2->FinishSnapImmediately();
}

void StagePanel::MyLoadScene(int level, std::function<void()> onHasFadeIn,
                             std::function<void()> onStartFadeOut) {
    StartRoutine(MyLoadSceneIE(level, std::move(onHasFadeIn), std::move(onStartFadeOut)));
}

void StagePanel::SetLoading(bool on) {
    UIController* menu = Menu();
    if (GameObject* s = menu ? menu->loadingSpinner.get() : nullptr) s->SetActive(on);
}

// Order matters: cover, onHasFadeIn, load, onStartFadeOut, uncover. Both callbacks run while the
// screen is black, so what they change is not seen changing, and they run even when the load
// fails. The fixed waits alone add up to 1.3 seconds.
Routine StagePanel::MyLoadSceneIE(int level, std::function<void()> onHasFadeIn,
                                  std::function<void()> onStartFadeOut) {
    // One load at a time: a second request (the way back asked for twice) waits for the first.
    co_await WaitWhile([this] { return isLoading; });
    BulletScript::CloseAll();
    UIController* menu = Menu();
    Image* black = menu ? menu->blackBg.get() : nullptr;
    // Raised before the next co_await, so another request waiting above finds it set when its turn
    // comes.
    isLoading = true;
    UiTweens::Alpha(black, 1.f, 0.5f);
    co_await WaitForSeconds(0.5f);
    if (onHasFadeIn) onHasFadeIn();
    SetLoading(true);
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(SceneNameOf(level));
    if (op) op->allowSceneActivation = false;
    co_await WaitForSeconds(0.2f);
    co_await WaitForSeconds(0.1f);
    if (op) {
        // The conditions see the operation through a plain pointer: `op` keeps it alive, and GCC 12
        // destroys a co_await's temporary condition twice (a captured shared_ptr was freed early).
        AsyncOperation* o = op.get();
        // Each wait also ends on failed(); otherwise a broken load would wait forever with
        // isLoading set, blocking later loads and the play button.
        co_await WaitUntil([o] { return o->progress() >= 0.9f || o->failed(); });
        op->allowSceneActivation = true;
        co_await WaitUntil([o] { return o->isDone() || o->failed(); });
        if (op->failed())
            Log::Error("StagePanel: the scene of level " + std::to_string(level) + " did not load");
    }
    co_await WaitForEndOfFrame{};
    SetLoading(false);
    if (onStartFadeOut) onStartFadeOut();
    UiTweens::Alpha(black, 0.f, 0.5f);
    co_await WaitForSeconds(0.5f);
    // Until here scendDataHid still holds the previous level's row, although nowLevel may already
    // be the new one.
    scendDataHid = RowOf(level);
    isLoading = false;
}

void StagePanel::LoadSceneNoFade(int level) { StartRoutine(LoadNoFadeIE(level)); }

// Shares the isLoading gate with MyLoadSceneIE, so the two kinds of load never overlap, but has no
// cover, callbacks or fixed waits.
Routine StagePanel::LoadNoFadeIE(int level) {
    co_await WaitWhile([this] { return isLoading; });
    isLoading = true;
    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(SceneNameOf(level));
    if (op) {
        op->allowSceneActivation = false;
        AsyncOperation* o = op.get();  // a plain pointer in the conditions, as in MyLoadSceneIE
        co_await WaitUntil([o] { return o->progress() >= 0.9f || o->failed(); });
        op->allowSceneActivation = true;
        co_await WaitUntil([o] { return o->isDone() || o->failed(); });
    }
    scendDataHid = RowOf(level);
    isLoading = false;
}

void StagePanel::btn_PlayClick() {
    // During a drag or a load, nowLevel and the scene may not match yet, so the tap is dropped.
    if (isMoving || isLoading) return;
    try {
        Play(SaveData::Instance().nowSelectWeapon);
    } catch (const std::exception& e) {
        Log::Error(std::string("StagePanel: the battle did not start: ") + e.what());
    }
}

void StagePanel::Play(int weaponIndex) {
    UIController* menu = Menu();
    if (menu) menu->HideDownPanel(0.5f);
    if (GameObject* u = Up.get()) u->SetActive(false);
    if (menu) menu->SetHomePanelActive(2, false);
    try {
        StartBattle(weaponIndex);
    } catch (...) {
        // No battle after all: the menu comes back as it was.
        if (menu) {
            menu->ShowDownPanel(0.f);
            menu->SetHomePanelActive(2, true);
        }
        // Passed on so the caller learns of the failure: btn_PlayClick logs it. Up is not restored
        // above because Update does that once the page is active.
        throw;
    }
}

void StagePanel::RefreshWeaponCount() {
    const auto& got = SaveData::Instance().List_WeaponGot();
    const int at = got.IndexOf(SaveData::Instance().nowSelectWeapon);
    // at counts from 0: holding the second of five weapons gives at = 1 and fills in 2/5.
    mTextAdd::Show(*text_WeaponCount, "2087", "My Gun {0}/{1}",
                   {std::to_string(at + 1), std::to_string(got.Count())});
}

void StagePanel::AddWeapon(PList<int>&, const PListEventArgs<int>&) { RefreshWeaponCount(); }

void StagePanel::ShowWeaponModelByIndex(int index) {
    // The count reads nowSelectWeapon from the save and not index, which is why SelectWeapon
    // stores the new weapon before calling this.
    RefreshWeaponCount();
    const MyWeaponData* row = MyData::GetMyWeaponDataByID(index);
    const std::string name = row ? row->prefab_name : "";
    if (Text* t = text_WeaponName.get()) t->text = row ? row->name : "";
    for (auto& m : list_WeaponModel)
        if (GameObject* go = m.get()) go->SetActive(go->name == name);
}

void StagePanel::SelectWeapon(int index) {
    SaveData::Instance().nowSelectWeapon = index;
    SaveManager::ScheduleSave();
    ShowWeaponModelByIndex(index);
}

void StagePanel::FadeCountLabel(float outDelay) {
    Text* t = text_WeaponCount.get();
    if (!t) return;
    // Quick taps would otherwise leave an older fade-out working against the new fade-in.
    Tweens::Kill(t);
    Ref<Text> rt(t);
    UiTweens::Alpha(t, 1.f, 0.2f)->OnComplete([rt, outDelay] {
        if (auto tw = UiTweens::Alpha(rt.get(), 0.f, 0.2f)) tw->SetDelay(outDelay);
    });
}

void StagePanel::btn_LeftClick() {
    FadeCountLabel(0.1f);
    auto& save = SaveData::Instance();
    const auto& got = save.List_WeaponGot();
    const int at = got.IndexOf(save.nowSelectWeapon);
    // Covers both the first weapon and a selected weapon missing from the list; the choice does
    // not wrap around. The count label has flashed by then, so the player still gets an answer.
    if (at <= 0) return;
    SelectWeapon(got[at - 1]);
    AudioManager::Instance().PlaySound(AudioType::切换, 1.f);
}

void StagePanel::btn_RightClick() {
    FadeCountLabel(0.2f);
    auto& save = SaveData::Instance();
    const auto& got = save.List_WeaponGot();
    const int at = got.IndexOf(save.nowSelectWeapon);
    // With three weapons owned, at = 2 is the last and stops here.
    if (at < 0 || at >= got.Count() - 1) return;
    SelectWeapon(got[at + 1]);
    AudioManager::Instance().PlaySound(AudioType::切换, 1.f);
}

}  // namespace game
