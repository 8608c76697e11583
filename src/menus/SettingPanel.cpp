/*
 * Keeps the sliders, the dropdown and the left-handed switch in step with the saved record. Awake
 * binds the controls, then Start fills them from the record before it adds the listeners that
 * write changes back. The music volume takes a second path as well: Update compares the slider
 * with the last value it passed on and tells the audio manager when they differ. A language change
 * relabels the menu first and then decides from the new caption whether two rows must be mirrored.
 */
#include "menus/SettingPanel.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/UIEventListener.h"
#include "data/DataManager.h"
#include "data/SaveData.h"
#include "menus/UIController.h"
#include "menus/mTextAdd.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/ArabicShaping.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace game {

using namespace platform;

namespace {
// Swaps left and right for every child of a row: anchors, pivot and offset from the anchor.
void MirrorRow(Transform& row) {
    for (int i = 0; i < row.childCount(); ++i) {
        RectTransform* r = RectTransform::Of(row.GetChild(i)->gameObject());
        if (!r) continue;
        const Vector2 lo = r->anchorMin(), hi = r->anchorMax(), pivot = r->pivot();
        Vector2 at = r->anchoredPosition();
        // The two horizontal anchors also trade places: 0 to 0.3 becomes 0.7 to 1, which keeps the
        // minimum below the maximum. A pivot of 0 becomes 1 and an offset of 20 becomes -20. A
        // second run restores the row, so the same function serves both directions.
        r->SetAnchors({1 - hi.x, lo.y}, {1 - lo.x, hi.y});
        r->SetPivot({1 - pivot.x, pivot.y});
        at.x = -at.x;
        r->SetAnchoredPosition(at);
    }
}
}  // namespace

int SettingPanel::PositionOfLanguage(int code) {
    for (int p = 0; p < kLanguageCount; ++p)
        if (kLanguageCodes[p] == code) return p;
    // Index 2 is the entry with code 10, so the dropdown gets a valid position even for an unknown
    // code.
    return 2;
}

void SettingPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    musicSlider = bind.Get<Slider>("bg/Body/Music/Slider");
    effectSlider = bind.Get<Slider>("bg/Body/Effect/Slider");
    sensitivitySlider = bind.Get<Slider>("bg/Body/Sensitivity/Slider");
    dropdown_Language = bind.Get<Dropdown>("bg/Body/Language/Dropdown");
    btn_LeftHanded = bind.Get<Button>("bg/Body/LeftHanded/Switch");
    text_LeftHanded = bind.Get<Text>("bg/Body/LeftHanded/Switch/Text");
}

void SettingPanel::Start() {
    InitSetting();
    // The listeners hold a Ref and test it, so a call that arrives after the panel is gone does
    // nothing.
    Ref<SettingPanel> self(this);
    musicSlider->onValueChanged.AddListener([self](float v) {
        if (self) self->MusicValueChanged(v);
    });
    effectSlider->onValueChanged.AddListener([self](float v) {
        if (self) self->EffectValueChanged(v);
    });
    sensitivitySlider->onValueChanged.AddListener([self](float v) {
        if (self) self->SensitivityValueChanged(v);
    });
    dropdown_Language->onValueChanged.AddListener([self](int v) {
        if (self) self->LanguageChanged(v);
    });
    UIEventListener::GET(btn_LeftHanded->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->LeftHandedClick();
    };
    // The gallery is reached from here: it opens in place of this page.
    UIEventListener::GET(LayoutBinder(*this).Object("bg/Body/Gallery"))->OnClick += [](GameObject*) {
        AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
        if (auto* menu = GameObject::FindObjectOfType<UIController>(true))
            if (GameObject* page = menu->HomePage(4)) menu->MenuBtnOpen(page);
    };
}

void SettingPanel::InitSetting() {
    auto& save = SaveData::Instance();
    // Set without notifying, so that showing the record does not write it back through the
    // listeners if this runs again later.
    musicSlider->SetValueWithoutNotify(std::clamp(save.BgmVolume, 0.f, 1.f));
    effectSlider->SetValueWithoutNotify(std::clamp(save.EffectVolume, 0.f, 1.f));
    sensitivitySlider->SetValueWithoutNotify(save.SensitivityVolume);
    dropdown_Language->SetValueWithoutNotify(PositionOfLanguage(save.language));
    // Taken from the slider once it is filled, so Update sees no difference at first and leaves
    // the music volume alone.
    LastAudioValue = musicSlider->value();
    ShowLeftHanded();
    FaceLanguage();
}

void SettingPanel::Update() {
    if (musicSlider && musicSlider->value() != LastAudioValue) {
        LastAudioValue = musicSlider->value();
        AudioManager::Instance().ChangeBgmVolume(LastAudioValue);
    }
}

void SettingPanel::MusicValueChanged(float value) { SaveData::Instance().BgmVolume = value; }
void SettingPanel::EffectValueChanged(float value) { SaveData::Instance().EffectVolume = value; }
void SettingPanel::SensitivityValueChanged(float value) { SaveData::Instance().SensitivityVolume = value; }

void SettingPanel::LanguageChanged(int value) {
    if (value < 0 || value >= kLanguageCount) return;
    SaveData::Instance().language = kLanguageCodes[value];
    // Every label of the menu and its panels, shown or not, in the new language at once.
    if (GameObject* canvas = GameObject::Find("UICanvas"))
        mTextAdd::RefreshAll(*canvas);
    else if (GameObject* root = GameObject::Find("DontDestroy"))
        mTextAdd::RefreshAll(*root);
    ShowLeftHanded();
    // Must follow the relabelling, because FaceLanguage reads the direction from the caption's
    // text and not from the language code.
    FaceLanguage();
}

void SettingPanel::FaceLanguage() {
    Transform* captionT = transform().Find("bg/Body/Language/Caption");
    const Text* caption = captionT ? captionT->gameObject()->GetComponent<Text>() : nullptr;
    const bool rtl = caption && ReadsRightToLeft(caption->text);
    // MirrorRow toggles, so it may run only when the direction has changed; going from one
    // right-to-left language to another must not flip the rows back.
    if (rtl == mirrored_) return;
    for (const char* row : {"bg/Body/Language", "bg/Body/LeftHanded"})
        if (Transform* t = transform().Find(row)) MirrorRow(*t);
    mirrored_ = rtl;
}

void SettingPanel::LeftHandedClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击, 1.f);
    auto& save = SaveData::Instance();
    save.LeftHanded = !save.LeftHanded;
    ShowLeftHanded();
}

void SettingPanel::ShowLeftHanded() {
    const bool on = SaveData::Instance().LeftHanded;
    if (Image* img = btn_LeftHanded->GetComponent<Image>())
        img->sprite = on ? "ui/button_green" : "ui/button_neutral";
    mTextAdd::Show(*text_LeftHanded, on ? "2022" : "2023", on ? "ON" : "OFF");
}

}  // namespace game
