/*
 * Keeps two sides of the gallery in step for the species at `index`: SetHookItemData fills the
 * name, money and picture, while Show switches on the matching display and its stage. Awake binds
 * the objects that all the other methods use, so it has to come first. Start turns every display
 * off and fills in the first species; the model itself comes on in Update, once the background is
 * active in the hierarchy. `shown_` links the two: Show sets it, CloseAll clears it, and Update
 * calls Show only while it is clear. The index doubles as the species id and runs from 0 to
 * EnemyMaxCount() - 1.
 */
#include "menus/HookPanel.h"

#include "core/UIEventListener.h"
#include "data/MyData.h"
#include "menus/mTextAdd.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace game {

using namespace platform;

namespace {
// A display and its stage go together, so a hidden species costs no camera pass.
void SetDisplayActive(GameObject* display, bool on) {
    display->SetActive(on);
    if (auto* slot = display->GetComponent<DisplaySlot>())
        if (Transform* stage = slot->stage()) stage->gameObject()->SetActive(on);
}
}  // namespace

void HookPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    Text_Name = bind.Get<Text>("bg/Body/Name");
    Text_Money = bind.Get<Text>("bg/Body/Money");
    text_icon = &bind.Object("bg/Body/MoneyIcon")->transform();
    Button_Left = bind.Get<Button>("bg/Body/Left");
    Button_Right = bind.Get<Button>("bg/Body/Right");
    GameObject* pic = bind.Object("bg/Body/Model");
    // A RawImage already in the layout is reused; one is added only when there is none.
    target = pic->GetComponent<RawImage>() ? pic->GetComponent<RawImage>() : pic->AddComponent<RawImage>();
    target->raycastTarget = false;
    EnemyPrefabDisplay = &bind.Object("Displays")->transform();
    // The click handlers hold a Ref and test it before each call, so they do not depend on a bare
    // pointer to the panel.
    Ref<HookPanel> self(this);
    UIEventListener::GET(Button_Left->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->ToLeft();
    };
    UIEventListener::GET(Button_Right->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->ToRight();
    };
}

void HookPanel::Start() {
    CloseAll();  // a hidden page keeps no camera busy
    // SetHookItemData throws when a species has no data or no display; catching it here turns that
    // into a log entry instead of letting it leave Start.
    try {
        if (MyData::EnemyMaxCount() > 0) SetHookItemData(index);
    } catch (const std::exception& e) {
        Log::Error(std::string("HookPanel: ") + e.what());
    }
}

void HookPanel::Update() {
    // Shown again as a home page (it let go of its models when it was left): the last species.
    if (!shown_ && background() && background()->gameObject()->activeInHierarchy() &&
        MyData::EnemyMaxCount() > 0) {
        Show(index);
    }
    // The shown animal turns slowly on its stage.
    for (int i = 0; i < EnemyPrefabDisplay->childCount(); ++i) {
        GameObject* d = EnemyPrefabDisplay->GetChild(i)->gameObject();
        if (!d->activeSelf()) continue;
        if (auto* slot = d->GetComponent<DisplaySlot>())
            if (Transform* stage = slot->stage(); stage && stage->childCount() > 1) {
                // The model is expected as the stage's second child, hence the test for more than
                // one child above.
                Transform* model = stage->GetChild(1);
                // At 25 degrees per second a full turn takes 14.4 seconds. Unscaled time keeps the
                // model turning when the game's time scale is 0.
                model->SetLocalEulerAngles(model->localEulerAngles() +
                                           Vector3(0, 25.f * Time::unscaledDeltaTime(), 0));
            }
    }
}

void HookPanel::OnEnter() {
    UIBase::OnEnter();
    index = 0;
}

void HookPanel::ToLeft() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    const int n = MyData::EnemyMaxCount();
    if (n <= 0) return;
    // Stepping left from 0 wraps to the last species: with 8 species, 0 becomes 7. The early
    // return above keeps an empty table from giving -1.
    index = index - 1 < 0 ? n - 1 : index - 1;
    // This runs before Show because it throws for a species without data or display; the model
    // shown so far then stays on.
    SetHookItemData(index);
    Show(index);
}

void HookPanel::ToRight() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    const int n = MyData::EnemyMaxCount();
    if (n <= 0) return;
    // The mirror of ToLeft: with 8 species, 7 becomes 0.
    index = index + 1 >= n ? 0 : index + 1;
    SetHookItemData(index);
    Show(index);
}

void HookPanel::SetHookItemData(int x) {
    const MyEnemyData* d = MyData::GetEnemyDataByID(x);
    if (!d) throw GameError("no species " + std::to_string(x));
    Text_Name->fontSize = 60;
    // Species names are the texts 3000 + species id; the table's English name stands in for a missing one.
    mTextAdd::Show(*Text_Name, std::to_string(3000 + x), d->englishName);
    Text_Money->text = std::to_string(d->money);
    // Half the estimated width of amount and icon together, at 39.6 per character plus a fixed 98.
    // For "250" that is (118.8 + 98) / 2 = 108.4, so the amount sits at x 108.4 and the icon at
    // -108.4; longer amounts push both outwards.
    const float a = (static_cast<float>(Text_Money->text.size()) * 39.6f + 98) * 0.5f;
    if (RectTransform* r = Text_Money->rectTransform()) r->SetAnchoredPosition({a, -370});
    if (RectTransform* r = RectTransform::Of(text_icon->gameObject())) r->SetAnchoredPosition({-a, -370});
    target->texture = GetTextrue(x);
}

// Finds the display by the species' model name, not by its position. A display without a slot or
// texture gives 0, while a species with no display at all throws.
int HookPanel::GetTextrue(int id) {
    const MyEnemyData* d = MyData::GetEnemyDataByID(id);
    if (!d) throw GameError("no species " + std::to_string(id));
    for (int i = 0; i < EnemyPrefabDisplay->childCount(); ++i) {
        GameObject* c = EnemyPrefabDisplay->GetChild(i)->gameObject();
        if (c->name != d->name) continue;
        auto* slot = c->GetComponent<DisplaySlot>();
        return slot && slot->texture() ? slot->texture()->id() : 0;
    }
    throw GameError("找不到" + d->chineseName + "的book投影");
}

void HookPanel::Show(int x) {
    // Set even when no display matches, so Update does not try again every frame.
    shown_ = true;
    const MyEnemyData* d = MyData::GetEnemyDataByID(x);
    for (int i = 0; i < EnemyPrefabDisplay->childCount(); ++i) {
        GameObject* c = EnemyPrefabDisplay->GetChild(i)->gameObject();
        // An unknown species leaves d null, which switches every display off.
        SetDisplayActive(c, d && c->name == d->name);
    }
}

void HookPanel::CloseAll() {
    // Clearing this lets the next Update that finds the background active show the current species
    // again.
    shown_ = false;
    for (int i = 0; i < EnemyPrefabDisplay->childCount(); ++i)
        SetDisplayActive(EnemyPrefabDisplay->GetChild(i)->gameObject(), false);
}

}  // namespace game
