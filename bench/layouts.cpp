// Layout files: building a 200-widget panel from its file, and one frame of drawing it (the
// widget pass into draw commands; with a display, the whole frame through OpenGL). Counters give
// the batches (draw commands) and, with a display, the UI draw calls.
//   xvfb-run -a ./build/bench_layouts --benchmark_repetitions=9 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/render/RenderBackend.h"
#include "platform/render/UiRenderList.h"
#include "platform/render/WidgetPass.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "support/BigPanel.h"
#ifdef TRAILSCOPE_HAVE_GL
#include "platform/gl/GlBackend.h"
#endif

using namespace platform;

namespace {
GameObject* MakeCanvas() {
    Engine::Instance().Reset();
    Canvas::SetScreenSize({540, 960});
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<CanvasScaler>();
    c->AddComponent<Canvas>();
    return c;
}
}  // namespace

// Parse and build: the file's text to objects with every widget, per panel.
static void BM_LayoutBuild200(benchmark::State& state) {
    GameObject* canvas = MakeCanvas();
    const std::string text = testsupport::BigPanelLayout(200);
    for (auto _ : state) {
        GameObject* root = RectTransform::Create("BigPanel", &canvas->transform());
        Layout::Build(text, "ui/BigPanel.json", *root);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        DestroyImmediate(root);
        state.ResumeTiming();
    }
    Engine::Instance().Reset();
}
BENCHMARK(BM_LayoutBuild200)->Unit(benchmark::kMicrosecond);

// One frame with the panel on screen: the engine frame (layout) and the widget pass.
static void BM_LayoutFrame200(benchmark::State& state) {
    GameObject* canvas = MakeCanvas();
    GameObject* root = RectTransform::Create("BigPanel", &canvas->transform());
    Layout::Build(testsupport::BigPanelLayout(200), "ui/BigPanel.json", *root);
    UiRenderList list;
    size_t vertices = 0;
    for (auto _ : state) {
        Engine::Instance().Frame(1.0f / 60.0f);
        list.Clear();
        AppendWidgets(list);
        vertices = 0;
        for (const auto& c : list.commands()) vertices += c.vertices.size();
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
    state.counters["vertices"] = static_cast<double>(vertices);
    Engine::Instance().Reset();
}
BENCHMARK(BM_LayoutFrame200)->Unit(benchmark::kMicrosecond);

#ifdef TRAILSCOPE_HAVE_GL
// The whole frame through OpenGL (engine frame, widget pass, text layout, upload, draw), under a
// display only.
static void BM_LayoutFrame200Gl(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (xvfb-run)");
        return;
    }
    Engine::Instance().Reset();
    auto backend = gl::CreateGlBackend();
    WindowOptions o;
    o.vsync = false;
    o.allowOffscreen = true;
    std::string error;
    if (!backend->Open(o, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    GameObject* root = RectTransform::Create("BigPanel", &canvas->transform());
    Layout::Build(testsupport::BigPanelLayout(200), "ui/BigPanel.json", *root);
    for (auto _ : state) {
        Engine::Instance().Frame(1.0f / 60.0f);
        backend->Render();
        backend->Present();
    }
    state.counters["uiDrawCalls"] = backend->stats().uiDrawCalls;
    state.counters["triangles"] = backend->stats().triangles;
    backend.reset();
    Engine::Instance().Reset();
}
BENCHMARK(BM_LayoutFrame200Gl)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK_MAIN();
