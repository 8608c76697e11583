/*
 * Lets the player edit a name and pick a flag, and writes both to the save record when OK is
 * clicked. Awake binds the widgets and builds one button per flag; OnEnter loads the record into
 * the field and into temp, the pending flag index. A flag click changes only temp and the marker,
 * so leaving without OK keeps the old record, and the next OnEnter discards the pending pick.
 * Names pass through CleanName on their way to the record.
 */
#include "menus/PlayerInfoPanel.h"

#include <charconv>

#include "battle/UiTweens.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "menus/UIController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RectTransform.h"

namespace game {

using namespace platform;

namespace {
constexpr int kColumns = 6;
constexpr float kCellW = 150, kCellH = 132;  // a row a finger can hit (44 CSS px on a small phone)

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid UTF-8.
size_t Utf8Length(const std::string& s, size_t i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length; a continuation byte (10xxxxxx) in lead position
    // matches none of the patterns and yields 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // Keeps the lead byte's payload bits; each following byte adds six more. E2 82 AC gives 0x2,
    // then 0x82, then 0x20AC.
    cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 0x2) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point each length may carry, indexed by n. Longer encodings than needed are
    // refused: C0 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are
    // refused as well.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

std::string PlayerInfoPanel::CleanName(const std::string& typed) {
    std::string out;
    int kept = 0;
    // The limit counts kept code points, not bytes, so 24 four-byte characters pass whole and no
    // sequence is cut in the middle. Dropped bytes and control characters don't use up the limit.
    for (size_t i = 0; i < typed.size() && kept < kNameLimit;) {
        char32_t cp = 0;
        const size_t n = Utf8Length(typed, i, cp);
        if (n == 0) {
            ++i;  // a stray byte: dropped
            continue;
        }
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
        if (!control) {
            out.append(typed, i, n);
            ++kept;
        }
        i += n;
    }
    return out;
}

void PlayerInfoPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    group_ = bind.Get<CanvasGroup>("bg");
    nameInputField = bind.Get<InputField>("bg/Body/Name/Field");
    nameInputField->characterLimit = kNameLimit;
    countryContent = &bind.Object("bg/Body/Flags")->transform();
    btn_item_Country = bind.Object("bg/Body/Flags/Item");
    tr_Selected = &bind.Object("bg/Body/Selected")->transform();
    btn_OK = bind.Get<Button>("bg/Body/OK");
    // The template stays in the grid as a hidden child. OnEnter fetches flag i as child i + 1,
    // which relies on the template being child 0 and the buttons following it in index order.
    btn_item_Country->SetActive(false);
    InitCountryBtnList();
}

void PlayerInfoPanel::InitCountryBtnList() {
    for (int i = 0; i < UIController::kFlagCount; ++i) {
        GameObject* b = Resources::Instantiate("Prefabs/UI/item_Country", countryContent.get());
        if (!b) {
            Log::Error("PlayerInfoPanel: no flag button template Prefabs/UI/item_Country");
            return;
        }
        // The name carries the flag index: ClickCountry parses it back, so renaming a button
        // breaks its click.
        b->name = std::to_string(i);
        if (auto* img = b->GetComponent<Image>()) img->sprite = UIController::FlagSprite(i);
        if (RectTransform* r = RectTransform::Of(b)) {
            r->SetAnchors({0.5f, 1}, {0.5f, 1});
            // Centres six columns about the grid's top middle. Flag 0 lands at (-375, -66), flag 5
            // at (375, -66), and flag 7 at (-225, -198) in the second row.
            r->SetAnchoredPosition(
                {(i % kColumns - (kColumns - 1) / 2.f) * kCellW, -(i / kColumns) * kCellH - kCellH / 2});
        }
        b->SetActive(true);
        Ref<PlayerInfoPanel> self(this);
        Ref<GameObject> rb(b);
        UIEventListener::GET(b)->OnClick += [self, rb](GameObject*) {
            if (self) self->ClickCountry(rb.get());
        };
    }
}

void PlayerInfoPanel::Start() {
    Ref<PlayerInfoPanel> self(this);
    UIEventListener::GET(btn_OK->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->ClickOK();
    };
}

void PlayerInfoPanel::SelectFlag(GameObject* button) {
    Transform* sel = tr_Selected.get();
    if (!sel || !button) return;
    // The marker becomes a child of the chosen button, and resetting its local transform puts it
    // at that button's origin whatever button it came from.
    sel->SetParent(&button->transform(), false);
    sel->SetLocalPosition({0, 0, 0});
    sel->SetLocalRotation(Quaternion(1, 0, 0, 0));
    sel->SetLocalScale(Vec3::one);
    sel->gameObject()->SetActive(true);
}

void PlayerInfoPanel::OnEnter() {
    transform().SetLocalScale(Vec3::one);
    auto& save = SaveData::Instance();
    nameInputField->SetTextWithoutNotify(save.PlayerName());
    // A country outside the flag range falls back to flag 0, which also keeps the child lookup
    // below in range.
    temp = save.Country() >= 0 && save.Country() < UIController::kFlagCount ? save.Country() : 0;
    if (Transform* b = countryContent->childCount() > temp + 1 ? countryContent->GetChild(temp + 1) : nullptr)
        SelectFlag(b->gameObject());
    CanvasGroup* g = group_.get();
    g->alpha = 0;
    // Stops a fade still running on this group, which would otherwise compete for alpha. Kill
    // finds tweens by the target that SetTarget gives them.
    Tweens::Kill(g);
    Ref<CanvasGroup> rg(g);
    Tweens::To([rg] { return rg ? rg->alpha : 1.f; },
               [rg](float a) {
                   if (rg) rg->alpha = a;
               },
               1.f, 0.3f)
        ->SetTarget(g);
}

void PlayerInfoPanel::OnExit() { UiTweens::FadeOutAndShrink(*this, group_.get(), 0.3f); }

void PlayerInfoPanel::ClickCountry() {
    EventSystem* es = EventSystem::current();
    ClickCountry(es ? es->currentSelectedGameObject() : nullptr);
}

void PlayerInfoPanel::ClickCountry(GameObject* button) {
    if (!button) return;
    int n = -1;
    const std::string& name = button->name;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name must be a number in range: "12a" stops at the "a" and is refused, and so is
    // an empty name. Checking before SelectFlag keeps the marker and temp in step.
    if (ec != std::errc() || p != name.data() + name.size() || n < 0 || n >= UIController::kFlagCount) return;
    SelectFlag(button);
    temp = n;
}

void PlayerInfoPanel::SetPlayName(const std::string& name) {
    SaveData::Instance().SetPlayerName(CleanName(name));
}

void PlayerInfoPanel::ClickOK() {
    SetPlayName(nameInputField->text());
    SaveData::Instance().SetCountry(temp);
    UIManager::Instance().PopPanel(gameObject()->name);
}

}  // namespace game
