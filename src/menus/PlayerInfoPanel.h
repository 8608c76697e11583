#pragma once
#include <string>

#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class CanvasGroup;
class InputField;
struct Template;
class Transform;
}  // namespace platform

namespace game {

// The profile: the player's name and flag. Built from assets/ui/PlayerInfoPanel.json; the flag
// buttons are made from the first child of the flag grid, one per flag, named by its index.
class PlayerInfoPanel : public UIBase {
public:
    static constexpr int kNameLimit = 24;  // characters (code points) a name keeps

    platform::Ref<platform::InputField> nameInputField;
    platform::Ref<platform::Transform> countryContent;
    platform::Ref<platform::GameObject> btn_item_Country;
    platform::Ref<platform::Transform> tr_Selected;
    platform::Ref<platform::Button> btn_OK;
    int temp = 0;

    void Awake() override;
    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    void InitCountryBtnList();
    void ClickCountry();
    void ClickCountry(platform::GameObject* button);
    void ClickOK();
    void SetPlayName(const std::string& name);

    // A typed name as the record keeps it: valid UTF-8 only, no control characters, at most
    // kNameLimit characters. An empty name stays empty.
    static std::string CleanName(const std::string& typed);

private:
    void SelectFlag(platform::GameObject* button);
    platform::Ref<platform::CanvasGroup> group_;
};

}  // namespace game
