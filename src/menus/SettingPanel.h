#pragma once
#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class Dropdown;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The settings page (home page 5): music and effect volumes, aim sensitivity, the language and
// the left-handed layout of the battle screen. Every change is written into the record at once.
// Built from assets/ui/SettingPanel.json. A panel base only so the menu can hold it as a page.
class SettingPanel : public UIBase {
public:
    static constexpr int kLanguageCount = 8;
    static constexpr int kLanguageCodes[kLanguageCount] = {1, 6, 10, 15, 22, 23, 28, 30};

    platform::Ref<platform::Slider> musicSlider, effectSlider, sensitivitySlider;
    platform::Ref<platform::Dropdown> dropdown_Language;
    platform::Ref<platform::Button> btn_LeftHanded;
    platform::Ref<platform::Text> text_LeftHanded;
    float LastAudioValue = 0;

    // Dropdown position of a saved language code; English for a code not offered.
    static int PositionOfLanguage(int code);

    void Awake() override;
    void Start() override;
    void Update() override;

    void InitSetting();
    void MusicValueChanged(float value);
    void EffectValueChanged(float value);
    void SensitivityValueChanged(float value);
    void LanguageChanged(int value);
    void LeftHandedClick();

private:
    void ShowLeftHanded();
    // The rows with a caption beside a control put the caption on the side the language starts
    // from: a right-to-left language mirrors them.
    void FaceLanguage();
    bool mirrored_ = false;
};

}  // namespace game
