#pragma once
#include <functional>

#include "core/UIBase.h"
#include "platform/scene/Ref.h"

namespace platform {
class CanvasGroup;
class LoopListView;
class LoopListViewItem;
class RectTransform;
}  // namespace platform

namespace game {

class RankItem;

// The on-device leaderboard: `totalRank` places spread over 15000 stars, every other row a random
// name and flag, the player's row over the list. Opening it turns the star total into a rank and
// animates the climb from the last recorded one. Built from assets/ui/RankPanel.json; the list
// shows place 1 at the top, so a climb moves up.
class RankPanel : public UIBase {
public:
    static constexpr float kRowPitch = 120;  // the height of assets/ui/item_Rank.json
    static constexpr float kClimbTime = 1.5f;
    static constexpr int kRowsShown = 9;  // rows in the list's window
    static constexpr int kMySlot = 4;     // the player's row is the fifth, unless near an end

    platform::Ref<platform::LoopListView> rankListView;
    platform::Ref<RankItem> MyRank;
    std::function<float(float)> curve;  // seconds between ticks, by time into the climb
    float tempTime = 0, tempTime2 = 0;
    platform::Ref<platform::RectTransform> RankContent;

    void Awake() override;
    void Start() override;
    void OnEnter() override;
    void OnExit() override;

    // The rank that star total `stars` earns on a leaderboard of `length` places (1 = best).
    static int RankOf(int stars, int length);
    // The first place in the list's window when `place` is shown on a board of `length` places.
    static int TopPlace(int place, int length);
    // The player's row height above its area's bottom for shown place `place`: over that place's
    // list row (400 for the fifth row, higher near the top, lower near the bottom).
    static float YOf(int place, int length = 2147483647);
    static int StarTotal();

    void SetMyData();
    platform::LoopListViewItem* OnGetItemByIndex(platform::LoopListView& listView, int index);
    void UpdateListItem();

private:
    void ShowPlace(int place, bool glide);  // scrolls so that `place` is where the player's row is
    void PlaceMyRank(int shownRank, bool slide);
    platform::Ref<platform::CanvasGroup> group_;
    bool listReady_ = false;
    int lastShown_ = 0;
    int myPlace_ = 0;  // the list row that shows the player
};

}  // namespace game
