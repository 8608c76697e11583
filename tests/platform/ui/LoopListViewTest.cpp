#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/LoopListView.h"
#include "support/UiFixture.h"

using namespace platform;

// Live heap blocks of this test program, to show that scrolling costs no memory.
namespace {
std::atomic<long> gLiveBlocks{0};
}
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++gLiveBlocks;
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
// The non-throwing forms too (the library's temporary buffers use them), so every block is paired.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) ++gLiveBlocks;
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete(void* p) noexcept {
    if (!p) return;
    --gLiveBlocks;
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {
constexpr int kHuge = 2147483640;
constexpr float kCell = 200, kGap = 10, kPitch = kCell + kGap;

// A 1080x1000 viewport centred on the screen (world y 460..1460), snap line 500 below its top.
class ListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* go = RectTransform::Create("list", &canvasGo->transform());
        RectTransform::Of(go)->SetSizeDelta({1080, 1000});
        list = go->AddComponent<LoopListView>();
        list->itemSpacing = kGap;
        list->snapEnabled = true;
        list->AddItemTemplate("cell", [](GameObject& root) {
            root.AddComponent<RectTransform>()->SetSizeDelta({1000, kCell});
            root.AddComponent<Image>();
        });
        list->onSnapItemFinished.AddListener(
            [this](LoopListView&, LoopListViewItem& it) { settled.push_back(it.itemIndex()); });
        list->onBeginDrag.AddListener([this] { ++begins; });
        list->onEndDrag.AddListener([this] { ++ends; });
    }

    LoopListView::ItemFactory Factory(int lastValid = kHuge) {
        return [this, lastValid](LoopListView& lv, int index) -> LoopListViewItem* {
            if (index > lastValid) return nullptr;
            LoopListViewItem* it = lv.NewListViewItem("cell");
            if (!it) return nullptr;
            if (!it->isInitHandlerCalled) {
                it->isInitHandlerCalled = true;
                ++inits;
            }
            it->userIntData = index;
            ++factoryCalls;
            return it;
        };
    }

    // A finger drag of `dy` pixels (positive: up, later items come in) over `frames` frames.
    void Drag(float dy, int frames, float x = 540, float y = 800) {
        Press({x, y});
        Step();
        for (int i = 1; i <= frames; ++i) {
            Move({x, y + dy * static_cast<float>(i) / static_cast<float>(frames)});
            Step();
        }
        Release({x, y + dy});
        Step();
    }

    // The shown cells are consecutive, laid out with the spacing, and agree with the lookups.
    void ExpectConsistent() {
        int n = list->ShownItemCount();
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            LoopListViewItem* it = list->GetShownItemByIndex(i);
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(it->itemIndex(), list->GetShownItemByIndex(0)->itemIndex() + i);
            EXPECT_EQ(list->GetShownItemByItemIndex(it->itemIndex()), it);
            EXPECT_TRUE(it->gameObject()->activeSelf());
            if (i > 0) {
                float prevBottom = list->GetShownItemByIndex(i - 1)->rectTransform()->worldRect().y;
                float top = it->rectTransform()->worldRect().max().y;
                EXPECT_NEAR(prevBottom - top, kGap, 1e-2f);
            }
        }
        EXPECT_EQ(list->GetShownItemByIndex(n), nullptr);
    }

    LoopListView* list = nullptr;
    std::vector<int> settled;
    int begins = 0, ends = 0, inits = 0, factoryCalls = 0;
};
}  // namespace

TEST_F(ListTest, HugeListSnapsAndReportsTheNearestItem) {
    list->InitListView(kHuge, Factory());
    ExpectConsistent();
    EXPECT_EQ(list->GetShownItemByIndex(0)->itemIndex(), 0);

    // Cell 1000000 with its centre 60 below the snap line glides up to it and settles once.
    list->MovePanelToItemIndex(1000000, 500 - kCell / 2 + 60);
    EXPECT_EQ(list->CurSnapNearestItemIndex(), 1000000);
    EXPECT_NEAR(list->GetShownItemByItemIndex(1000000)->distanceWithViewPortSnapCenter, 60, 1e-3f);
    Step(90);
    EXPECT_EQ(settled, (std::vector<int>{1000000}));
    EXPECT_NEAR(list->GetShownItemByItemIndex(1000000)->distanceWithViewPortSnapCenter, 0, 0.5f);
    EXPECT_NEAR(list->GetShownItemByItemIndex(1000001)->distanceWithViewPortSnapCenter, kPitch, 0.5f);
    EXPECT_NEAR(list->GetShownItemByItemIndex(999999)->distanceWithViewPortSnapCenter, -kPitch, 0.5f);
    Rect centre = list->GetShownItemByItemIndex(1000000)->rectTransform()->worldRect();
    EXPECT_NEAR(centre.center().y, 960, 0.5f);  // the viewport's centre is the screen's
    ExpectConsistent();

    // Near the far end: the last cell can reach the snap line but not pass it.
    list->MovePanelToItemIndex(kHuge - 1, 0);
    EXPECT_EQ(list->CurSnapNearestItemIndex(), kHuge - 1);
    EXPECT_NEAR(list->GetShownItemByItemIndex(kHuge - 1)->distanceWithViewPortSnapCenter, 0, 1e-3f);
    EXPECT_EQ(list->GetShownItemByIndex(list->ShownItemCount() - 1)->itemIndex(), kHuge - 1);
    ExpectConsistent();
    list->MovePanelToItemIndex(kHuge + 5, 0);  // out of range reads as the last item
    EXPECT_EQ(list->CurSnapNearestItemIndex(), kHuge - 1);

    // The first cell likewise at the start, however far it is pulled down.
    list->MovePanelToItemIndex(0, 900);
    EXPECT_NEAR(list->GetShownItemByItemIndex(0)->distanceWithViewPortSnapCenter, 0, 1e-3f);

    // Move to an offset and finish the snap at once: the nearest cell is centred in the same call.
    settled.clear();
    list->MovePanelToItemIndex(42, 420);  // centre 20 below the line: 42 is nearest
    list->FinishSnapImmediately();
    EXPECT_EQ(settled, (std::vector<int>{42}));
    EXPECT_NEAR(list->GetShownItemByItemIndex(42)->distanceWithViewPortSnapCenter, 0, 1e-3f);
    Step(30);
    EXPECT_EQ(settled, (std::vector<int>{42}));  // already settled: no second report
}

TEST_F(ListTest, ScrollingTenThousandItemsKeepsMemoryFlat) {
    list->InitListView(kHuge, Factory());
    list->MovePanelToItemIndex(500, 400);
    Step(60);
    // Warm up with the same gestures, so the pools hold what a scrolling screen needs.
    auto gesture = [&] {
        Press({540, 600});
        Step();
        for (int i = 1; i <= 4; ++i) {
            Move({540, 600 + 200.0f * static_cast<float>(i)});
            Step();
        }
        Release({540, 1400});
        Step(3);
    };
    for (int i = 0; i < 30; ++i) gesture();
    Step(120);
    begins = ends = 0;
    const long blocks = gLiveBlocks.load();
    const size_t created = list->createdItemCount();
    const int start = list->CurSnapNearestItemIndex();
    int maxShown = 0, frames = 0, gestures = 0;
    while (list->CurSnapNearestItemIndex() < start + 10000 && frames < 200000) {
        Press({540, 600});
        Step();
        for (int i = 1; i <= 4; ++i) {
            Move({540, 600 + 200.0f * static_cast<float>(i)});
            Step();
            maxShown = std::max(maxShown, list->ShownItemCount());
        }
        Release({540, 1400});
        Step(3);
        maxShown = std::max(maxShown, list->ShownItemCount());
        frames += 8;
        ++gestures;
    }
    Step(180);  // let it come to rest
    ASSERT_GE(list->CurSnapNearestItemIndex(), start + 10000);
    EXPECT_EQ(begins, gestures);
    EXPECT_EQ(ends, gestures);
    // A screenful of cells (1000 / 210 plus the margins) however far it went; no cell made anew.
    EXPECT_LE(maxShown, 9);
    EXPECT_EQ(list->createdItemCount(), created);
    EXPECT_LE(static_cast<int>(created), 10);
    EXPECT_EQ(list->createdItemCount(),
              list->pooledItemCount() + static_cast<size_t>(list->ShownItemCount()));
    EXPECT_LE(std::labs(gLiveBlocks.load() - blocks), 8L);
    // And it settled on the nearest cell, reported once at the end.
    ASSERT_FALSE(settled.empty());
    EXPECT_EQ(settled.back(), list->CurSnapNearestItemIndex());
    EXPECT_NEAR(list->GetShownItemByItemIndex(settled.back())->distanceWithViewPortSnapCenter, 0, 0.5f);
    EXPECT_EQ(inits, static_cast<int>(created));  // the set-up-once flag survives recycling
    ExpectConsistent();
}

TEST_F(ListTest, DragInertiaSnapTargetAndSpringBack) {
    list->InitListView(kHuge, Factory());
    list->MovePanelToItemIndex(5, 500 - kCell / 2);
    Step(10);
    settled.clear();

    // A quick upward drag keeps going after release, then settles on a later cell.
    Press({540, 700});
    Step();
    for (int i = 1; i <= 3; ++i) {
        Move({540, 700 + 150.0f * static_cast<float>(i)});
        Step();
        EXPECT_TRUE(list->isDragging());
    }
    Release({540, 1150});
    Step();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(list->velocity(), 1000);
    int atRelease = list->CurSnapNearestItemIndex();
    Step(240);
    EXPECT_GT(list->CurSnapNearestItemIndex(), atRelease);  // inertia carried it further
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0], list->CurSnapNearestItemIndex());

    // A snap target pulls it to that cell.
    settled.clear();
    list->SetSnapTargetItemIndex(7);
    Step(120);
    EXPECT_EQ(settled, (std::vector<int>{7}));
    EXPECT_EQ(list->CurSnapNearestItemIndex(), 7);

    // A lock that re-targets whenever the list drifts past cell 8: a drag beyond springs back.
    struct Lock : Component {
        LoopListView* lv = nullptr;
        void Update() override {
            if (lv->CurSnapNearestItemIndex() > 8) lv->SetSnapTargetItemIndex(8);
        }
    };
    GameObject::Create("lock")->AddComponent<Lock>()->lv = list;
    settled.clear();
    Drag(1200, 6);
    EXPECT_GT(list->CurSnapNearestItemIndex(), 8);
    Step(300);
    EXPECT_EQ(list->CurSnapNearestItemIndex(), 8);
    ASSERT_FALSE(settled.empty());
    EXPECT_EQ(settled.back(), 8);
}

TEST_F(ListTest, EndsShortListsCountChangesAndScrollingOff) {
    // A factory that has no cell past 9 ends the list there, whatever the count says.
    list->snapEnabled = false;
    list->InitListView(100, Factory(9));
    Drag(3000, 5);
    Step(120);
    LoopListViewItem* last = list->GetShownItemByIndex(list->ShownItemCount() - 1);
    EXPECT_EQ(last->itemIndex(), 9);
    EXPECT_NEAR(last->rectTransform()->worldRect().y, 460, 0.5f);  // bottom edge on the viewport's
    ExpectConsistent();

    // Pulled down past the start it stops with cell 0 at the top.
    Drag(-3000, 5);
    Step(120);
    EXPECT_EQ(list->GetShownItemByIndex(0)->itemIndex(), 0);
    EXPECT_NEAR(list->GetShownItemByIndex(0)->rectTransform()->worldRect().max().y, 1460, 0.5f);

    // Three cells do not fill the viewport: they stay at the top.
    list->SetListItemCount(3);
    EXPECT_EQ(list->ShownItemCount(), 3);
    Drag(500, 5);
    Step(60);
    EXPECT_NEAR(list->GetShownItemByIndex(0)->rectTransform()->worldRect().max().y, 1460, 0.5f);

    // Refreshing runs the factory again for the shown cells only; an empty list shows nothing.
    int before = factoryCalls;
    list->RefreshAllShownItem();
    EXPECT_EQ(factoryCalls - before, 3);
    list->SetListItemCount(0);
    EXPECT_EQ(list->ShownItemCount(), 0);
    EXPECT_EQ(list->GetShownItemByIndex(0), nullptr);
    list->MovePanelToItemIndex(3, 0);  // nothing to move: no effect
    EXPECT_EQ(list->ShownItemCount(), 0);

    // Gliding towards a cell past the factory's end stops at the end, never on nothing.
    list->SetListItemCount(1000);
    list->ScrollToItemIndex(300, 0);
    Step(240);
    ASSERT_GT(list->ShownItemCount(), 0);
    EXPECT_EQ(list->GetShownItemByIndex(list->ShownItemCount() - 1)->itemIndex(), 9);
    list->MovePanelToItemIndex(500, 0);
    ASSERT_GT(list->ShownItemCount(), 0);
    EXPECT_EQ(list->GetShownItemByIndex(list->ShownItemCount() - 1)->itemIndex(), 9);
    ExpectConsistent();

    // With user scrolling off, drags do nothing but code can still glide it.
    list->InitListView(1000, Factory());
    list->userScrollEnabled = false;
    Drag(800, 4);
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(list->GetShownItemByIndex(0)->itemIndex(), 0);
    list->ScrollToItemIndex(300, 0);
    Step(240);
    ASSERT_NE(list->GetShownItemByItemIndex(300), nullptr);
    EXPECT_NEAR(list->GetShownItemByItemIndex(300)->rectTransform()->worldRect().max().y, 1460, 0.5f);
    ExpectConsistent();

    // An unknown template is an error line and no cell, not a crash.
    LogCapture cap;
    EXPECT_EQ(list->NewListViewItem("nope"), nullptr);
    EXPECT_TRUE(cap.Contains("no item template named nope"));
}
