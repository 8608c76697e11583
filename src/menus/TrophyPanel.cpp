/*
 * Fills the trophy page and counts down the trophies' charge times. Awake gathers one display per
 * trophy, Start sizes the list from the trophy data, and OnGetItemByIndex pairs each cell with its
 * level row and display texture. Trophy numbers start at 1 and list positions at 0, so the code
 * converts between them in several places. A routine begun in Start takes a second off the saved
 * times each second.
 */
#include "menus/TrophyPanel.h"

#include <string>

#include "data/DataManager.h"
#include "data/MyData.h"
#include "data/SaveData2.h"
#include "menus/TrophyItem.h"
#include "menus/TrophyListItem.h"
#include "platform/log/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/LoopListView.h"
#include "services/LogServerManager.h"

namespace game {

using namespace platform;

void TrophyPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    listView2 = bind.Get<LoopListView>("bg/Body/List");
    // The displays are made with the page (one per trophy row, named by trophy number).
    Transform* displays = &bind.Object("Displays")->transform();
    // The three lists run in parallel: position i in each belongs to the same display, that of
    // trophy i + 1.
    list_DisplayTrophy.clear();
    list_RenderTrophy.clear();
    DisplayContent.clear();
    for (int i = 0; i < displays->childCount(); ++i) {
        GameObject* go = displays->GetChild(i)->gameObject();
        auto* slot = go->GetComponent<DisplaySlot>();
        list_DisplayTrophy.emplace_back(go);
        list_RenderTrophy.push_back(slot && slot->texture() ? slot->texture()->id() : 0);
        Transform* stage = slot ? slot->stage() : nullptr;
        // The whole stage goes on and off with its cup, so a hidden trophy costs no camera pass.
        GameObject* model = stage ? stage->gameObject() : nullptr;
        // A missing stage is stored as an empty entry, since skipping it would shift the later
        // trophies. Models start switched off; SetModelShown turns them on.
        DisplayContent.emplace_back(model);
        if (model) model->SetActive(false);
    }
}

void TrophyPanel::Start() {
    StartRoutine(ChargeIE());
    mListItemTotalCount =
        DataManager::HasInstance() ? static_cast<int>(DataManager::Instance().list_TrophyData.size()) : 0;
    // Rounds up so a part-filled last row counts: with 3 cells per row, 10 trophies give 12 / 3 =
    // 4 rows, and none give 0.
    const int rows = (mListItemTotalCount + mItemCountPerRow - 1) / mItemCountPerRow;
    listView2->userScrollEnabled = true;
    listView2->InitListView(rows, [this](LoopListView& l, int i) { return OnGetItemByIndex(l, i); });
}

void TrophyPanel::Update() {
    // The list is set up while the page may still be hidden; it builds its rows once it shows.
    LoopListView* l = listView2.get();
    if (l && l->itemTotalCount() > 0 && l->ShownItemCount() == 0 && l->gameObject()->activeInHierarchy())
        l->SetListItemCount(l->itemTotalCount(), true);
}

// A remaining time of 0 means there is nothing left to wait for, so a new trophy starts fully
// charged.
void TrophyPanel::GetTrophy(int i) {
    SaveData2::Instance().SetTrophyGet(i, true);
    SaveData2::Instance().SetTrophyTime(i, 0);
    if (LogServerManager* log = LogServerManager::Instance())
        log->LogItemChange("Trophy" + std::to_string(i), "奖杯获得");
}

// The first level that awards the trophy wins. 0 means no level does, or that a level row could
// not be read before a match was found.
int TrophyPanel::LevelOfTrophy(int trophy) {
    for (int level = 1; level <= 100; ++level) {
        try {
            if (MyData::GetSceneDataByID(level).TrophyLevel == trophy) return level;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

LoopListViewItem* TrophyPanel::OnGetItemByIndex(LoopListView& listView, int index) {
    if (index < 0) return nullptr;
    LoopListViewItem* cell = listView.NewListViewItem("item_TrophyRow");
    if (!cell) return nullptr;
    auto* row = cell->gameObject()->GetComponent<TrophyListItem>();
    if (!row) return cell;
    if (!cell->isInitHandlerCalled) {
        cell->isInitHandlerCalled = true;
        row->Init();
    }
    for (int k = 0; k < mItemCountPerRow; ++k) {
        TrophyItem* item = k < static_cast<int>(row->mItemList.size()) ? row->mItemList[k].get() : nullptr;
        if (!item) continue;
        item->panel = this;
        // With 3 cells per row, row 2 and cell 1 give s = 7, which is trophy 8. Cells past the
        // last trophy, or whose trophy has no level, are hidden.
        const int s = mItemCountPerRow * index + k;
        const int level = s < mListItemTotalCount ? LevelOfTrophy(s + 1) : 0;
        if (level > 0) {
            item->gameObject()->SetActive(true);
            const int tex = s < static_cast<int>(list_RenderTrophy.size()) ? list_RenderTrophy[s] : 0;
            item->SetItemData(MyData::GetSceneDataByID(level), tex, s);
        } else {
            item->gameObject()->SetActive(false);
        }
    }
    return cell;
}

void TrophyPanel::SetModelShown(int trophy, bool on) {
    const int i = trophy - 1;
    // An unknown trophy number is ignored, so callers need no check of their own.
    if (i < 0 || i >= static_cast<int>(DisplayContent.size())) return;
    if (GameObject* m = DisplayContent[i].get()) m->SetActive(on);
}

void TrophyPanel::ChargeOneSecond() {
    // The ids are copied first because SetTrophyTime writes to the same times, which must not
    // change while they are being walked. Times at 0 stay there.
    trophygetids.clear();
    for (const auto& [id, remaining] : SaveData2::Instance().Trophytime()) trophygetids.push_back(id);
    for (int id : trophygetids) {
        const int remaining = SaveData2::Instance().Trophytime().at(id);
        if (remaining > 0) SaveData2::Instance().SetTrophyTime(id, remaining - 1, false);
    }
}

Routine TrophyPanel::ChargeIE() {
    for (;;) {
        co_await WaitForSeconds(1.f);
        ChargeOneSecond();
    }
}

}  // namespace game
