// Engine core costs: component updates, routine resumes and tween steps.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
};
class Mover : public Component {
public:
    void Update() override {
        transform().SetLocalPosition(transform().localPosition() + Vector3{0.01f, 0, 0});
    }
};
// Has no Update of its own. It is the third component on each object below, and the owner that
// routines are started on.
class Idle : public Component {};

// Neither this routine nor Waiter ever finishes, so the number of live routines stays constant
// while frames are timed.
Routine Loop() {
    for (;;) co_await NextFrame{};
}
// A zero wait goes through the timed-wait path, so its cost can be set beside the plain NextFrame
// of Loop.
Routine Waiter() {
    for (;;) co_await WaitForSeconds(0.0f);
}
}  // namespace

// One frame with 1,000 objects of 3 components each; reported per component update.
static void BM_ComponentUpdate(benchmark::State& state) {
    Engine::Instance().Reset();
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("obj");
        go->AddComponent<Spinner>();
        go->AddComponent<Mover>();
        go->AddComponent<Idle>();
    }
    // One untimed frame keeps first-frame work out of the measurement.
    Engine::Instance().Frame(1 / 60.f);
    for (auto _ : state) Engine::Instance().Frame(1 / 60.f);
    // 3000 is 1,000 objects times 3 components; Idle is counted too, although it overrides
    // nothing.
    state.SetItemsProcessed(state.iterations() * 3000);
    Engine::Instance().Reset();
}
BENCHMARK(BM_ComponentUpdate)->Unit(benchmark::kMicrosecond);

// The same 3,000 components' Update called straight through a pointer each, without the
// engine's frame: the floor for BM_ComponentUpdate.
static void BM_BareVirtualCall(benchmark::State& state) {
    Engine::Instance().Reset();
    std::vector<Component*> all;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("obj");
        all.push_back(go->AddComponent<Spinner>());
        all.push_back(go->AddComponent<Mover>());
        all.push_back(go->AddComponent<Idle>());
    }
    for (auto _ : state)
        for (Component* c : all) c->Update();
    state.SetItemsProcessed(state.iterations() * 3000);
    Engine::Instance().Reset();
}
BENCHMARK(BM_BareVirtualCall)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 routines that each resume every frame; reported per resume.
static void BM_RoutineResume(benchmark::State& state) {
    Engine::Instance().Reset();
    Idle* owner = GameObject::Create("owner")->AddComponent<Idle>();
    // Argument 0 runs Loop and argument 1 runs Waiter.
    for (int i = 0; i < 10000; ++i) owner->StartRoutine(state.range(0) ? Waiter() : Loop());
    Engine::Instance().Frame(1 / 60.f);
    for (auto _ : state) Engine::Instance().Frame(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * 10000);
    Engine::Instance().Reset();
}
BENCHMARK(BM_RoutineResume)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 10,000 plain C++20 coroutines that suspend on every resume, resumed in turn: the floor for
// BM_RoutineResume.
namespace {
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
BareTask BareLoop() {
    for (;;) co_await std::suspend_always{};
}
}  // namespace

static void BM_BareCoroutine(benchmark::State& state) {
    std::vector<std::coroutine_handle<BareTask::promise_type>> tasks;
    for (int i = 0; i < 10000; ++i) tasks.push_back(BareLoop().h);
    for (auto _ : state)
        for (auto h : tasks) h.resume();
    state.SetItemsProcessed(state.iterations() * 10000);
    for (auto h : tasks) h.destroy();
}
BENCHMARK(BM_BareCoroutine)->Unit(benchmark::kMicrosecond);

// One tween step of 10,000 running float tweens; reported per tween.
static void BM_TweenStep(benchmark::State& state) {
    Engine::Instance().Reset();
    // Sized once and not grown afterwards: the tweens keep raw pointers to its elements, which a
    // reallocation would leave dangling.
    std::vector<float> values(10000, 0.0f);
    for (auto& v : values) {
        float* p = &v;
        // At 1/60 s a step, a duration of 1e9 seconds is about 6e10 steps away, so no tween
        // completes during the run.
        Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 1e9f);
    }
    for (auto _ : state) Tweens::Update(1 / 60.f, 1 / 60.f);
    state.SetItemsProcessed(state.iterations() * 10000);
    // The tweens must go before `values` leaves scope, because their getters and setters point
    // into it.
    Tweens::Clear();
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
