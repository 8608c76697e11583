/*
 * Fills and runs one trophy cell: its picture, payout, charge bar and the button that turns charge
 * into money. Bind must come first, then Init for the click, then SetItemData, which sets the ID
 * that the later calls depend on. Obtained state and remaining time are read afresh from
 * SaveData2, so a cell follows the clock kept by TrophyPanel. The time counts down: 0 means fully
 * charged, and a payout adds time back.
 */
#include "menus/TrophyItem.h"

#include <algorithm>

#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/DataManager.h"
#include "data/MySceneData.h"
#include "data/SaveData2.h"
#include "menus/TrophyPanel.h"
#include "menus/UIController.h"
#include "menus/mTextAdd.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "services/LogServerManager.h"

namespace game {

using namespace platform;

namespace {
// The trophy number is the table index itself, with no minus one. A number out of range or a
// missing DataManager gives null, which the callers turn into zero values.
const TrophyData* Row(int id) {
    if (!DataManager::HasInstance()) return nullptr;
    const auto& rows = DataManager::Instance().list_TrophyData;
    return id >= 0 && id < static_cast<int>(rows.size()) ? &rows[id] : nullptr;
}
}  // namespace

void TrophyItem::Bind(const std::string& path) {
    LayoutBinder bind(*this);
    Found = bind.Object(path + "/Found");
    NotFound = bind.Object(path + "/NotFound");
    GameObject* pic = bind.Object(path + "/Found/Picture");
    rawImage_Trophy =
        pic->GetComponent<RawImage>() ? pic->GetComponent<RawImage>() : pic->AddComponent<RawImage>();
    rawImage_Trophy->raycastTarget = false;
    text_AddMoney = bind.Get<Text>(path + "/Found/Collect/Text");
    text_TrophyLevel = bind.Get<Text>(path + "/Level/Text");
    image_Progress = bind.Get<Image>(path + "/Found/Bar/Fill");
    text_Progress = bind.Get<Text>(path + "/Found/Bar/Text");
    button_AddMoney = bind.Get<Button>(path + "/Found/Collect");
}

void TrophyItem::Init() {
    // A second subscription would pay twice for one click, so the flag lets only the first call
    // through.
    if (inited_ || !button_AddMoney) return;
    inited_ = true;
    Ref<TrophyItem> self(this);
    UIEventListener::GET(button_AddMoney->gameObject())->OnClick += [self](GameObject*) {
        if (self) self->button_AddMoneyClick();
    };
}

bool TrophyItem::Obtained() const {
    const auto& got = SaveData2::Instance().List_TrophyGet();
    auto it = got.find(ID);
    return it != got.end() && it->second;
}

// The saved remaining time, kept within the trophy's full charge: a tampered record can neither
// pay more than the charge nor show a bar outside its frame.
int TrophyItem::Remaining() const {
    // No saved entry counts as 0, fully charged. With a full charge of 600, a saved 900 reads as
    // 600. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow.
    const auto& times = SaveData2::Instance().Trophytime();
    auto it = times.find(ID);
    const int r = it != times.end() ? it->second : 0;
    return std::clamp(r, 0, std::max(0, totalSeconds));
}

void TrophyItem::SetItemData(const MySceneData& itemData, int tex, int) {
    ID = itemData.TrophyLevel;
    if (RawImage* r = rawImage_Trophy.get()) r->texture = tex;
    const TrophyData* row = Row(ID);
    totalSeconds = row ? row->Time : 0;
    text_AddMoney->text = "+" + std::to_string(row ? row->Money : 0);
    text_TrophyLevel->text = std::to_string(TrophyPanel::LevelOfTrophy(ID));
    RefreshState();
}

void TrophyItem::RefreshState() {
    onetime = kOnetime;
    const bool got = Obtained();
    if (GameObject* f = Found.get()) f->SetActive(got);
    if (GameObject* n = NotFound.get()) n->SetActive(!got);
}

void TrophyItem::Update() {
    if (ID == -1 || !Obtained()) return;
    const int remaining = Remaining();
    // With 200 seconds in all and 50 remaining the bar is at 0.75; a zero total gives a full bar
    // instead of a division by zero.
    const float fill = totalSeconds > 0 ? static_cast<float>(totalSeconds - remaining) / totalSeconds : 1.f;
    if (Image* i = image_Progress.get()) i->SetFillAmount(std::clamp(fill, 0.f, 1.f));
    if (Text* t = text_Progress.get()) {
        if (remaining > 0)
            mTextAdd::Show(*t, "2089", "{0}s", {std::to_string(remaining)});
        else
            mTextAdd::Plain(*t, "");
    }
}

void TrophyItem::OnEnable() { StartRoutine(ShownIE()); }

Routine TrophyItem::ShownIE() {
    // OnGetItemByIndex activates the cell before SetItemData gives it its new ID, so the wait
    // keeps this from acting on the old one.
    co_await WaitForEndOfFrame{};
    if (ID == -1) co_return;
    RefreshState();
    if (Obtained())
        if (TrophyPanel* p = panel.get()) p->SetModelShown(ID, true);
}

void TrophyItem::OnDisable() {
    if (ID == -1) return;
    if (TrophyPanel* p = panel.get()) p->SetModelShown(ID, false);
}

void TrophyItem::button_AddMoneyClick() {
    const int charged = totalSeconds - Remaining();
    // The charge must be above one payout's cost, not equal to it: with 60 charged seconds the
    // refresh panel opens and nothing is paid.
    if (onetime >= charged) {
        try {
            UIManager::Instance().PushPanel(UIPanelType::RefreshTrophyPanel);
        } catch (const std::exception& e) {
            Log::Error(std::string("TrophyItem: ") + e.what());
        }
        return;
    }
    const TrophyData* row = Row(ID);
    const int money = row ? row->Money : 0;
    if (auto* menu = GameObject::FindObjectOfType<UIController>(true)) menu->AddMoney(money, 2);
    if (LogServerManager* log = LogServerManager::Instance())
        log->LogMoneyChange(money, "奖杯" + std::to_string(ID) + "加钱");
    // Spends the cost: 600 in all with 500 remaining is 100 charged, so after paying 560 remain
    // and 40 are charged.
    SaveData2::Instance().SetTrophyTime(ID, Remaining() + onetime);
}

}  // namespace game
