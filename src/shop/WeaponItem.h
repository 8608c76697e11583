#pragma once
#include <string>

#include "data/MyWeaponData.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class GameObject;
class Image;
class RawImage;
class RenderTexture;
class Slider;
class Text;
class Transform;
}  // namespace platform

namespace game {

// One card of the weapon panel: the weapon's live 3D picture, name, magazine, power, price and
// the buy button, or the "owned" mark. Built from assets/ui/item_WeaponPanel.json; its display
// stage holds one model per weapon, named like the weapon's prefab.
class WeaponItem : public platform::Component {
public:
    int ID = 0;
    MyWeaponData weaponData;
    platform::Ref<platform::Text> text_Name, text_Bullet, text_Power, text_Money;
    platform::Ref<platform::Slider> _Power_Slider, _Bullet_Slider;
    platform::Ref<platform::RawImage> rawImage_Gun;
    platform::Ref<platform::Transform> DisplayContent;
    int mItemDataIndex = -1;
    platform::Ref<platform::Image> Bg;
    std::string sprite_Got = "ui/panel_cream", sprite_NotGot = "ui/button_neutral";
    platform::Ref<platform::GameObject> obj_Got;
    platform::Ref<platform::Button> btn_Buy;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init();
    void SetItemData(const MyWeaponData& itemData, const std::shared_ptr<platform::RenderTexture>& tex);
    void RefreshData();
    void btn_BuyClick();

private:
    platform::Routine ShowModelCR();
    void ShowModel(bool on);
};

}  // namespace game
