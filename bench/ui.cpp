// Widget costs: one frame of a scrolling huge list, a pointer ray-cast over a panel of widgets,
// and collecting the draw list.
#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"

using namespace platform;

namespace {
GameObject* MakeCanvas() {
    Engine::Instance().Reset();
    Canvas::SetScreenSize({1080, 1920});
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<CanvasScaler>();
    c->AddComponent<Canvas>();
    return c;
}

// A grid of `n` buttons with labels, each in its own little panel.
void MakeWidgets(GameObject* canvas, int n) {
    for (int i = 0; i < n; ++i) {
        GameObject* panel = RectTransform::Create("panel", &canvas->transform());
        auto* rt = RectTransform::Of(panel);
        rt->SetSizeDelta({100, 60});
        rt->SetAnchoredPosition(
            {static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 60 - 900});
        panel->AddComponent<Image>();
        panel->AddComponent<Button>();
        GameObject* label = RectTransform::Create("label", &panel->transform());
        RectTransform::Of(label)->Stretch();
        label->AddComponent<Text>()->text = "Button";
    }
}
}  // namespace

// A list of 2147483640 cells scrolled by 37 units every frame; per frame.
static void BM_ListViewScrollFrame(benchmark::State& state) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = RectTransform::Create("list", &canvas->transform());
    RectTransform::Of(go)->SetSizeDelta({1080, 1000});
    auto* list = go->AddComponent<LoopListView>();
    list->itemSpacing = 10;
    list->AddItemTemplate("cell", [](GameObject& root) {
        root.AddComponent<RectTransform>()->SetSizeDelta({1000, 200});
        root.AddComponent<Image>();
        GameObject* t = RectTransform::Create("Text", &root.transform());
        t->AddComponent<Text>();
    });
    list->InitListView(2147483640, [](LoopListView& lv, int index) {
        LoopListViewItem* it = lv.NewListViewItem("cell");
        if (it) it->gameObject()->GetComponentInChildren<Text>()->text = std::to_string(index);
        return it;
    });
    for (auto _ : state) {
        list->ScrollBy(37);
        Engine::Instance().Frame(1.0f / 60.0f);
    }
    state.counters["shown"] = list->ShownItemCount();
    Engine::Instance().Reset();
}
BENCHMARK(BM_ListViewScrollFrame);

// The event system's ray-cast over a screen of widgets; per ray-cast.
static void BM_Raycast(benchmark::State& state) {
    GameObject* canvas = MakeCanvas();
    MakeWidgets(canvas, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Raycast({530, 970}));
    Engine::Instance().Reset();
}
BENCHMARK(BM_Raycast)->Arg(50)->Arg(300);

// Everything the renderer reads each frame; per collection.
static void BM_DrawListCollect(benchmark::State& state) {
    GameObject* canvas = MakeCanvas();
    MakeWidgets(canvas, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(UIDrawList::Collect());
    Engine::Instance().Reset();
}
BENCHMARK(BM_DrawListCollect)->Arg(50)->Arg(300);

BENCHMARK_MAIN();
