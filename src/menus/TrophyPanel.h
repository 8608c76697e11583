#pragma once
#include <vector>

#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
class LoopListView;
class LoopListViewItem;
}  // namespace platform

namespace game {

// The trophy page (home page 1): every trophy, three to a row, each an idle income that charges
// one second per second while this page exists. Built from assets/ui/TrophyPanel.json; the 3D
// trophy displays are made with it, one per trophy (index = number - 1).
class TrophyPanel : public UIBase {
public:
    static constexpr int mItemCountPerRow = 3;

    std::vector<platform::Ref<platform::GameObject>> list_DisplayTrophy;  // display slots
    std::vector<int> list_RenderTrophy;                                   // their camera textures
    std::vector<platform::Ref<platform::GameObject>> DisplayContent;      // the trophy models
    platform::Ref<platform::LoopListView> listView2;
    int mListItemTotalCount = 0;
    std::vector<int> trophygetids;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Records trophy `i` as obtained and fully charged.
    static void GetTrophy(int i);
    // The first level among 1 to 100 that awards trophy `trophy`, or 0.
    static int LevelOfTrophy(int trophy);
    platform::LoopListViewItem* OnGetItemByIndex(platform::LoopListView& listView, int index);
    void SetModelShown(int trophy, bool on);
    // One tick of the charging clock: every trophy with a timer above 0 loses a second.
    void ChargeOneSecond();

private:
    platform::Routine ChargeIE();
};

}  // namespace game
