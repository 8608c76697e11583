#pragma once
#include <memory>
#include <vector>

#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class LoopListView;
class LoopListViewItem;
class RenderTexture;
class Transform;
}  // namespace platform

namespace game {

// The weapon page of the main menu: one card per row of the weapon table, sells the weapons not
// yet owned for money. Built from assets/ui/WeaponPanel.json with its cards from
// assets/ui/item_WeaponPanel.json.
class WeaponPanel : public UIBase {
public:
    platform::Ref<platform::Transform> WeaponContent;  // display models other panels may borrow
    std::vector<std::shared_ptr<platform::RenderTexture>> list_RenderWeapon;
    platform::Ref<platform::LoopListView> listView2;
    platform::Ref<platform::Button> button;

    void Awake() override;
    void Update() override;

    platform::LoopListViewItem* OnGetItemByIndex(platform::LoopListView& listView, int index);

private:
    bool laidOut_ = false;
};

}  // namespace game
