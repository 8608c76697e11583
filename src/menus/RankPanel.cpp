/*
 * Shows the player's place on a generated leaderboard and animates the climb when the star total
 * has earned a better one. OnEnter starts the fade and, at the end of the frame, calls SetMyData,
 * which sets up the list if Start hasn't yet, compares the earned place with the recorded one, and
 * either shows the record or starts the climb. The list scrolls underneath while MyRank, a
 * separate row, is laid over it; both positions derive from TopPlace, which keeps them aligned.
 * The new place is recorded only when the climb's tween completes.
 */
#include "menus/RankPanel.h"

#include <algorithm>
#include <cmath>

#include "battle/UiTweens.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "menus/RankItem.h"
#include "menus/UIController.h"
#include "menus/mTextAdd.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace game {

using namespace platform;

void RankPanel::Awake() {
    UIBase::Awake();
    LayoutBinder bind(*this);
    group_ = bind.Get<CanvasGroup>("bg");
    rankListView = bind.Get<LoopListView>("bg/Body/List");
    Ref<RankPanel> self(this);
    UIEventListener::GET(bind.Get<Button>("bg/Body/Close")->gameObject())->OnClick += [self](GameObject*) {
        if (self) UIManager::Instance().PopPanel(self->gameObject()->name);
    };
    Transform* space = &bind.Object("bg/Body/MyRankSpace")->transform();
    GameObject* mine = Resources::Instantiate("Prefabs/UI/item_Rank", space);
    if (!mine) bind.Fail("bg/Body/MyRankSpace", "no row template Prefabs/UI/item_Rank");
    mine->name = "MyRank";
    MyRank = mine->GetComponent<RankItem>();
    if (RectTransform* r = RectTransform::Of(mine)) {
        r->SetAnchors({0.5f, 0}, {0.5f, 0});
        r->SetPivot({0.5f, 0});
    }
    // The row lives in the spot's units (scaled 1.5 against the list), drawn at the list's size.
    mine->transform().SetLocalScale({1 / 1.5f, 1 / 1.5f, 1});
    if (Transform* bgT = mine->transform().Find("Bg"))
        if (auto* img = bgT->gameObject()->GetComponent<Image>()) img->color = {1.f, 0.86f, 0.35f, 1};
    // The tick gap shrinks as the climb speeds up, then grows as it slows.
    curve = [](float t) { return 0.6f + 1.4f * std::sin(std::clamp(t / kClimbTime, 0.f, 1.f) * 3.14159f); };
}

void RankPanel::Start() {
    // The first opening sets the list up at its end of frame, before this first frame: set up
    // again here, it would lose the place it was scrolled to.
    if (listReady_) return;
    rankListView->InitListView(RankItem::Length(),
                               [this](LoopListView& l, int i) { return OnGetItemByIndex(l, i); });
    // PlaceMyRank works out the row's height from the place alone and never reads the scroll
    // offset, so a list dragged by hand would slide out from under the player's row.
    rankListView->userScrollEnabled = false;
    RankContent = rankListView->content();
    listReady_ = true;
}

int RankPanel::RankOf(int stars, int length) {
    length = std::max(1, length);
    // Each place is worth 15000 / length stars. With 100 places that is 150: 0 stars give place
    // 100, 300 stars give 98, and 225 stars (1.5 steps, rounded to the even 2) also give 98. From
    // 15000 stars on the result is held at 1.
    const double steps = std::nearbyint(stars / (15000.0 / length));
    const double r = length - steps;
    return r <= 0 ? 1 : static_cast<int>(std::min<double>(r, length));
}

int RankPanel::TopPlace(int place, int length) {
    // Keeps four rows above the player where the board allows it. On 100 places, place 50 gives
    // 46, place 2 gives 1, and place 99 gives 92, the last window that is still full. A board
    // shorter than the window starts at 1.
    return std::clamp(place - kMySlot, 1, std::max(1, length - (kRowsShown - 1)));
}

float RankPanel::YOf(int place, int length) {
    // The player's row lies over the list row of its place: the slot's bottom edge, measured from
    // the bottom of the player's area (1.5 list units to one of its own).
    const int slot = place - TopPlace(place, length);
    // On 100 places, place 1 sits in slot 0 at height 720, and place 100 in slot 8 at height 80.
    return (kRowsShown - slot) * kRowPitch / 1.5f;
}

int RankPanel::StarTotal() {
    long long s = 0;
    for (const auto& [level, count] : SaveData2::Instance().List_LevelStarCount())
        s += std::clamp(count, 0, 3);
    return static_cast<int>(std::min<long long>(s, 1000000000));
}

void RankPanel::OnEnter() {
    gameObject()->SetActive(true);
    transform().SetLocalScale(Vec3::one);
    if (Transform* b = body()) b->SetLocalScale(Vec3::one);
    CanvasGroup* g = group_.get();
    g->alpha = 0;
    Tweens::Kill(g);
    Ref<CanvasGroup> rg(g);
    Tweens::To([rg] { return rg ? rg->alpha : 1.f; },
               [rg](float a) {
                   if (rg) rg->alpha = a;
               },
               1.f, 0.3f)
        ->SetTarget(g);
    Ref<RankPanel> self(this);
    // self is a parameter rather than a capture because parameters are copied into the coroutine's
    // frame, while captures would be gone with the temporary lambda once the routine suspends. It
    // is tested again after the wait, as the panel may have been destroyed meanwhile.
    StartRoutine([](Ref<RankPanel> self) -> Routine {
        co_await WaitForEndOfFrame{};
        if (self) self->SetMyData();
    }(self));
}

void RankPanel::OnExit() { UiTweens::FadeOutAndShrink(*this, group_.get(), 0.01f); }

LoopListViewItem* RankPanel::OnGetItemByIndex(LoopListView& listView, int index) {
    const int length = RankItem::Length();
    if (index < 0 || index >= length) return nullptr;
    LoopListViewItem* cell = listView.NewListViewItem("item_Rank");
    if (!cell) return nullptr;
    // List row 0 is place 1: row p shows leaderboard item length - 1 - p.
    if (auto* item = cell->gameObject()->GetComponent<RankItem>()) {
        item->SetItemData(length - 1 - index, length);
        // The player's own place holds the player, under the row drawn over the list.
        if (index + 1 == myPlace_) {
            auto& save = SaveData::Instance();
            item->text_Name->text = save.PlayerName();
            item->image_Country->sprite = UIController::FlagSprite(save.Country());
            item->text_Star->text = std::to_string(StarTotal());
        }
    }
    return cell;
}

void RankPanel::ShowPlace(int place, bool glide) {
    // The list counts from 0 and places from 1: place 50 of 100 has window top 46, which is row
    // 45.
    const int row = TopPlace(place, RankItem::Length()) - 1;
    if (glide)
        rankListView->ScrollToItemIndex(row, 0);
    else
        rankListView->MovePanelToItemIndex(row, 0);
}

void RankPanel::PlaceMyRank(int shownRank, bool slide) {
    RectTransform* r = MyRank ? RectTransform::Of(MyRank->gameObject()) : nullptr;
    if (!r) return;
    const float y = YOf(shownRank, RankItem::Length());
    // From place 5 down to the board's last few rows the height stays at 400, so there is nothing
    // to slide. Places 4 to 1 lie 80 units apart, and with slide set the row eases to them.
    if (shownRank >= 5 || !slide) {
        Tweens::Kill(r);
        r->SetAnchoredPosition({20, y});
        return;
    }
    Ref<RectTransform> rr(r);
    Tweens::Kill(r);
    Tweens::To([rr] { return rr ? rr->anchoredPosition().y : 0.f; },
               [rr](float v) {
                   if (rr) rr->SetAnchoredPosition({20, v});
               },
               y, 0.2f)
        ->SetTarget(r);
}

void RankPanel::SetMyData() {
    if (!listReady_) Start();
    auto& save = SaveData::Instance();
    const int length = RankItem::Length();
    const int S = StarTotal();
    RankItem* me = MyRank.get();
    me->text_Name->text = save.PlayerName();
    me->image_Country->sprite = UIController::FlagSprite(save.Country());
    me->text_Star->text = std::to_string(S);
    mTextAdd::Show(*me->text_Rank, "2086", "NO.{0}", {std::to_string(save.NowRank())});
    const int R = RankOf(S, length);
    const int from = save.NowRank();
    // Brings the row count up to date if the saved leaderboard length has changed since the list
    // was set up.
    if (rankListView->itemTotalCount() != length) rankListView->SetListItemCount(length);
    // A recorded place never gets worse here: if the stars now earn the same or a lower place, the
    // record is shown and left as it is.
    if (R >= from) {
        // No climb: the board shows the recorded place, as the header does.
        me->text_Up->gameObject()->SetActive(false);
        me->image_Rank->SetActive(false);
        myPlace_ = std::clamp(from, 1, length);
        ShowPlace(myPlace_, false);
        PlaceMyRank(myPlace_, false);
        return;
    }
    // Set before the list is moved, because OnGetItemByIndex compares against it to decide which
    // row shows the player.
    myPlace_ = R;
    me->image_Rank->SetActive(true);
    me->text_Up->gameObject()->SetActive(true);
    tempTime = tempTime2 = 0;
    Ref<RankPanel> self(this);
    lastShown_ = from;
    PlaceMyRank(from, false);
    // Both run on the record, so the climb is stored even when the panel closes before it ends.
    Tweens::To([from] { return from; },
               [self](int v) {
                   if (!self) return;
                   mTextAdd::Show(*self->MyRank->text_Rank, "2086", "NO.{0}", {std::to_string(v)});
                   self->PlaceMyRank(v, v != self->lastShown_);
                   self->lastShown_ = v;
               },
               R, kClimbTime)
        ->SetEase(Ease::Linear);
    // Counts up the places gained, from 120 to 100 ending at "+20", and drives the tick sound on
    // each update. The completion callback captures only R and S, so it needs no live panel. With
    // no target set, the Kill calls in this class don't reach this tween.
    Tweens::To([] { return 0; },
               [self](int v) {
                   if (!self) return;
                   self->MyRank->text_Up->text = "+" + std::to_string(v);
                   self->UpdateListItem();
               },
               from - R, kClimbTime)
        ->SetEase(Ease::Linear)
        .OnComplete([R, S] {
            SaveData::Instance().SetNowRank(R);
            SaveData::Instance().lastTotalStar = S;
        });
    // Jumps to at most 50 places below the goal and glides from there, so the scroll length stays
    // bounded however long the climb is. For a climb from 5000 to 200 the glide starts at place
    // 250.
    ShowPlace(std::min(R + 50, length), false);
    ShowPlace(R, true);
}

void RankPanel::UpdateListItem() {
    const float dt = Time::deltaTime();
    tempTime += dt;
    tempTime2 += dt;
    // tempTime is the time into the climb and tempTime2 the time since the last tick. The floor of
    // 0.05 rules out a division by zero and limits the gap to 2 s. Resetting to 0 gives at most
    // one sound per call, even after a long frame.
    if (tempTime2 > 0.1f / std::max(0.05f, curve ? curve(tempTime) : 1.f)) {
        AudioManager::Instance().PlaySound(AudioType::名次, 1.f);
        tempTime2 = 0;
    }
}

}  // namespace game
