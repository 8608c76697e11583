// The hunt's overlay work per frame: the scope picture and a burst's floating numbers turned into
// UI draw commands (what the UI pass adds over a battle while the player aims).
#include <benchmark/benchmark.h>

#include "content/SightOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/WidgetPass.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CombatText.h"

using namespace platform;

static void BM_ScopeAndNumbers(benchmark::State& state) {
    Engine::Instance().Reset();
    CombatText::Reset();
    Screen::SetSize(1080, 1920);
    GameObject* eye = GameObject::Create("Eye");
    eye->AddComponent<Camera>();
    CombatText::Initialise(GameObject::Create("Combat Text Canvas"));
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        CombatText::CreateText(10 + i, {0.1f * i, 1, 20}, i % 4 == 0);
    UiRenderList list;
    for (auto _ : state) {
        list.Clear();
        content::SightOverlay::DrawScope(list, 1080, 1920, 1.0f);
        AppendWidgets(list);
        benchmark::DoNotOptimize(list.commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
    CombatText::Reset();
    Engine::Instance().Reset();
}
BENCHMARK(BM_ScopeAndNumbers)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
