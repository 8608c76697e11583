/*
 * Shows one weapon as a shop card and sells it. Awake binds the layout's widgets and SetItemData
 * fills them from a table row; RefreshData then picks the owned look or the buy button by looking
 * the ID up in the save data. The gun picture comes from a display stage with one child per model,
 * and ShowModel switches the child at mItemDataIndex. A purchase takes the money, records the ID,
 * selects the weapon and saves. Awake has to run before Init and SetItemData, since both use the
 * bound widgets without testing them.
 */
#include "shop/WeaponItem.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/UIEventListener.h"
#include "data/DataManager.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "data/SaveManager.h"
#include "menus/StagePanel.h"
#include "menus/UIController.h"
#include "menus/mTextAdd.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/LogServerManager.h"

namespace game {

using namespace platform;

namespace {
std::string Plain(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void WeaponItem::Awake() {
    LayoutBinder bind(*this);
    Bg = bind.Get<Image>("Card/Bg");
    text_Name = bind.Get<Text>("Card/Name");
    text_Power = bind.Get<Text>("Card/Power/Value");
    text_Bullet = bind.Get<Text>("Card/Bullet/Value");
    _Power_Slider = bind.Get<Slider>("Card/Power/Bar");
    _Bullet_Slider = bind.Get<Slider>("Card/Bullet/Bar");
    obj_Got = bind.Object("Card/Got");
    btn_Buy = bind.Get<Button>("Card/Buy");
    text_Money = bind.Get<Text>("Card/Buy/Price");
    // The card's own display stage draws into the raw image the slot puts beside itself.
    if (auto* slot = bind.Get<DisplaySlot>("Card/Gun")) {
        DisplayContent = slot->stage();
        rawImage_Gun = slot->gameObject()->GetComponent<RawImage>();
    }
}

void WeaponItem::Init() {
    Ref<WeaponItem> self(this);
    // The handler tests its Ref first, so a click that arrives after the card is gone does
    // nothing.
    UIEventListener::GET(btn_Buy->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->btn_BuyClick();
    };
}

void WeaponItem::SetItemData(const MyWeaponData& itemData, const std::shared_ptr<RenderTexture>& tex) {
    const int before = mItemDataIndex;
    if (Transform* content = DisplayContent.get())
        for (int i = 0; i < content->childCount(); ++i)
            if (content->GetChild(i)->gameObject()->name == itemData.prefab_name) mItemDataIndex = i;
    if (before != -1 && before != mItemDataIndex && DisplayContent && before < DisplayContent->childCount())
        DisplayContent->GetChild(before)->gameObject()->SetActive(false);  // a recycled card
    weaponData = itemData;
    ID = itemData.id;
    if (tex && rawImage_Gun) rawImage_Gun->texture = tex->id();
    text_Bullet->text = std::to_string(itemData.bulletCount);
    text_Power->text = Plain(itemData.power);
    text_Money->text = std::to_string(itemData.money);
    text_Name->text = itemData.name;
    // Both bars show a share of a fixed full scale: power 5.5 of 11 fills half, 9 rounds of 18
    // fill half, and larger values stop at a full bar.
    _Power_Slider->SetValue(std::clamp(itemData.power / 11.f, 0.f, 1.f));
    _Bullet_Slider->SetValue(std::clamp(static_cast<float>(itemData.bulletCount) / 18.f, 0.f, 1.f));
    RefreshData();
    // A hidden card leaves its model alone here; OnEnable switches it on when the card is shown.
    if (gameObject()->activeInHierarchy()) ShowModel(true);
}

void WeaponItem::RefreshData() {
    const auto& got = SaveData::Instance().List_WeaponGot();
    const bool owned = std::find(got.begin(), got.end(), ID) != got.end();
    Bg->sprite = owned ? sprite_Got : sprite_NotGot;
    obj_Got->SetActive(owned);
    btn_Buy->gameObject()->SetActive(!owned);
    text_Money->gameObject()->SetActive(!owned);
}

void WeaponItem::OnEnable() { StartRoutine(ShowModelCR()); }
void WeaponItem::OnDisable() { ShowModel(false); }

Routine WeaponItem::ShowModelCR() {
    // A card can be enabled before SetItemData has given it a row. Waiting for the end of the
    // frame leaves time for that, and an index still at -1 means there is nothing to show yet.
    co_await WaitForEndOfFrame{};
    if (mItemDataIndex == -1) co_return;
    RefreshData();
    ShowModel(true);
}

void WeaponItem::ShowModel(bool on) {
    Transform* content = DisplayContent.get();
    if (!content || mItemDataIndex < 0 || mItemDataIndex >= content->childCount()) return;
    content->GetChild(mItemDataIndex)->gameObject()->SetActive(on);
}

void WeaponItem::btn_BuyClick() {
    SaveData& save = SaveData::Instance();
    // A price equal to the balance is accepted: 500 money buys a weapon priced 500 and leaves 0.
    if (save.Money() < weaponData.money) {
        EventCenter::Broadcast(EventTypeEnum::ShowTips,
                               mTextAdd::Local("1047", "Not enough money to buy this weapon."));
    } else {
        save.SetMoney(save.Money() - weaponData.money);
        auto& got = save.List_WeaponGot();
        if (std::find(got.begin(), got.end(), ID) == got.end()) {
            Log::Info("Weapon Item add Weapon id:" + std::to_string(ID));
            got.Add(ID);
        }
        // got refers to the list held by the save data, so assigning the sorted copy puts the
        // stored ids in ascending order.
        std::vector<int> sorted(got.begin(), got.end());
        std::sort(sorted.begin(), sorted.end());
        got = PList<int>(sorted);
        RefreshData();
        UIController* menu = &UIController::Instance();
        if (auto* stage = menu ? dynamic_cast<StagePanel*>(menu->GetPanel(UIPanelType::StagePanel)) : nullptr)
            stage->SelectWeapon(ID);
        else
            save.nowSelectWeapon = ID;
        AudioManager::Instance().PlaySound(AudioType::购买, 1.f);
        const MyWeaponData* row = nullptr;
        for (const auto& r : MyData::myweapondatas)
            if (r.id == ID) row = &r;
        const std::string name = row ? row->name : weaponData.name;
        if (LogServerManager* log = LogServerManager::Instance()) {
            log->LogMoneyChange(weaponData.money, "购买" + name);
            log->LogItemChange(name, "商店购买");
        }
        SaveManager::Save();  // money spent is written at once
    }
    UIController::Instance().Enter();
}

}  // namespace game
