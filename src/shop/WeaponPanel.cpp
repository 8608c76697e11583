#include "shop/WeaponPanel.h"

#include "core/UIEventListener.h"
#include "data/MyData.h"
#include "data/SaveData.h"
#include "menus/UIController.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/LoopListView.h"
#include "shop/WeaponItem.h"

namespace game {

using namespace platform;

void WeaponPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    listView2 = bind.Get<LoopListView>("bg/Body/List");
    button = bind.Get<Button>("bg/Body/Close");
    if (Transform* t = transform().Find("WeaponContent")) WeaponContent = t;

    auto& got = SaveData::Instance().List_WeaponGot();
    if (got.Count() == 0) got.Add(0);  // the first weapon is the player's from the start
    Ref<WeaponPanel> self(this);
    listView2->InitListView(static_cast<int>(MyData::myweapondatas.size()), [self](LoopListView& l, int i) {
        return self ? self->OnGetItemByIndex(l, i) : nullptr;
    });
    // Closing the weapon page goes back to the level page, as its tab would.
    UIEventListener::GET(button->gameObject())->OnClick += [self](GameObject*) {
        if (!self) return;
        if (auto* menu = GameObject::FindObjectOfType<UIController>(true))
            menu->OpenHomePage(2);
        else if (Transform* bg = self->background())
            bg->gameObject()->SetActive(false);
    };
}

// The list lays its cards out the first time the page is on screen (it is made hidden, before
// the page has its size).
void WeaponPanel::Update() {
    // laidOut_ limits the jump to the top to one time, so later frames do not undo the player's
    // scrolling.
    if (laidOut_ || !listView2 || !listView2->gameObject()->activeInHierarchy()) return;
    laidOut_ = true;
    listView2->MovePanelToItemIndex(0, 0);
}

LoopListViewItem* WeaponPanel::OnGetItemByIndex(LoopListView& listView, int index) {
    const auto& rows = MyData::myweapondatas;
    if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    const MyWeaponData* row = nullptr;
    for (const auto& r : rows)
        if (r.id == index) row = &r;  // the list position is the weapon id
    if (!row) return nullptr;
    LoopListViewItem* item = listView.NewListViewItem("item_WeaponPanel");
    auto* card = item ? item->GetComponent<WeaponItem>() : nullptr;
    if (!card) return item;
    // Cards are reused for other rows, and Init adds a click handler on each call. Without this
    // flag a reused card would run its purchase several times per click.
    if (!item->isInitHandlerCalled) {
        item->isInitHandlerCalled = true;
        card->Init();
    }
    std::shared_ptr<RenderTexture> tex;
    for (const auto& t : list_RenderWeapon)
        if (t && t->name() == row->prefab_name) {
            tex = t;
            break;
        }
    card->SetItemData(*row, tex);
    return item;
}

}  // namespace game
