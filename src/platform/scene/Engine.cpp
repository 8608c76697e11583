/*
 * Drives the game one Frame at a time and keeps the registry of components it calls. Register
 * places a component in components_ and in the pass lists its class needs; Unregister only blanks
 * those slots, so loops by index can go on, and Compact closes the gaps at the end of the frame.
 * Starts and destroys are queued during callbacks and carried out at set points of Frame. Standard
 * exceptions from callbacks, hooks and jobs are logged and the frame goes on. Only the main-thread
 * queue is locked, so the rest must be used from the main thread.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/net/WorkerThread.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace {
enum HookKind { kInput, kFixed, kRender };

void LogFailure(Component* c, const char* what) {
    std::string who = c && c->gameObject() ? c->gameObject()->name : std::string("<none>");
    Log::Error(who + ": " + what);
}
}  // namespace

Engine& Engine::Instance() {
    // Never destroyed: objects still alive at exit unregister from it in whatever order static
    // destruction takes (their scenes may go after it). Reset() is the orderly teardown.
    static Engine* e = new Engine();
    return *e;
}

void Engine::Invoke(Component* c, void (Component::*fn)()) {
    try {
        (c->*fn)();
    } catch (const std::exception& e) {
        LogFailure(c, e.what());
    } catch (...) {
        LogFailure(c, "unknown error");
    }
}

template <class A>
void Engine::Invoke(Component* c, void (Component::*fn)(A), A arg) {
    try {
        (c->*fn)(arg);
    } catch (const std::exception& e) {
        LogFailure(c, e.what());
    } catch (...) {
        LogFailure(c, "unknown error");
    }
}
template void Engine::Invoke<bool>(Component*, void (Component::*)(bool), bool);

bool Engine::Live(const Component* c) {
    return c->awoken_ && c->enabled_ && c->gameObject_ && c->gameObject_->activeInHierarchy_ &&
           c->onEnableCalled_;
}

void Engine::Register(Component* c) {
    if (!c->updatable_ || c->registryIndex_ >= 0) return;
    c->registryIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    // Bit p of passes_ selects list p: a value of 5 joins the fixed list (0) and the late list
    // (2), and passIndex_[1] stays -1.
    for (int p = 0; p < 3; ++p)
        if (c->passes_ & (1 << p)) {
            c->passIndex_[p] = static_cast<int>(passLists_[p].size());
            passLists_[p].push_back(c);
        }
    ++liveCount_;
}

void Engine::Unregister(Component* c) {
    if (c->registryIndex_ < 0) return;
    components_[static_cast<size_t>(c->registryIndex_)] = nullptr;
    c->registryIndex_ = -1;
    for (int p = 0; p < 3; ++p)
        if (c->passIndex_[p] >= 0) {
            passLists_[p][static_cast<size_t>(c->passIndex_[p])] = nullptr;
            c->passIndex_[p] = -1;
        }
    --liveCount_;
    dirty_ = true;
}

void Engine::QueueStart(Component* c) {
    if (!c->started_) pendingStarts_.emplace_back(c);
}

void Engine::QueueDestroy(GameObject* go) {
    if (go->pendingDestroy_) return;
    destroyObjects_.emplace_back(go);
}

void Engine::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

void Engine::FlushStarts() {
    // The size is read on each turn because Start may queue more components; those get their Start
    // in this same flush.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c || c->started_ || !Live(c)) continue;
        // Set before the call, so a Start that throws is not tried again and RunPass still lets
        // the component in.
        c->started_ = true;
        Invoke(c, &Component::Start);
    }
    // One that was not live stays out: it can only become live through OnEnable, which queues it
    // again (kept here, the disabled and the inactive were walked every frame).
    pendingStarts_.clear();
}

template <int P>
void Engine::RunPass() {
    const std::vector<Component*>& list = passLists_[P];
    const size_t n = list.size();  // components added during the pass wait for the next
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // onEnableCalled_ holds exactly while the component is awake, enabled and its object
        // active (it is cleared before any of those goes): one byte beside the start flag.
        if (!c || !c->onEnableCalled_ || !c->started_) continue;
        try {
            if constexpr (P == 0)
                c->FixedUpdate();
            else if constexpr (P == 1)
                c->Update();
            else
                c->LateUpdate();
        } catch (const std::exception& e) {
            LogFailure(c, e.what());
        } catch (...) {
            LogFailure(c, "unknown error");
        }
    }
}

void Engine::RunHooks(int kind) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].kind != kind) continue;
        Hook fn = hooks_[i].fn;  // a hook may add or remove hooks
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("engine hook failed: ") + e.what());
        }
    }
}

void Engine::RunMainThreadQueue() {
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard lock(queueMutex_);
        // Only the swap happens under the lock, so other threads are not held up while jobs run. A
        // job may also post again without deadlock; its new job waits for the next call.
        jobs.swap(mainQueue_);
    }
    for (auto& j : jobs) {
        try {
            j();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread task failed: ") + e.what());
        }
    }
}

void Engine::ProcessDestroys() {
    // Destroys requested by OnDestroy callbacks are handled in the same pass.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Moving the batch out lets callbacks queue more while it is walked. Components go before
        // objects, and a Ref whose target went with an earlier entry gives null and is skipped.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) c->gameObject_->RemoveComponent(c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& r : objs)
            if (GameObject* go = r.get()) DestroyImmediate(go);
    }
}

void Engine::Compact() {
    if (!dirty_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    // In [A, null, B], B moves from slot 2 to slot 1; had it kept index 2, a later Unregister
    // would blank the wrong slot.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
    for (int p = 0; p < 3; ++p) {
        auto& list = passLists_[p];
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (size_t i = 0; i < list.size(); ++i) list[i]->passIndex_[p] = static_cast<int>(i);
    }
    dirty_ = false;
}

void Engine::Frame(float realDt) {
    Time::Driver::BeginFrame(realDt);
    RunHooks(kInput);

    // Fixed steps cover the frame's game time in steps of 0.02 s.
    fixedAccumulator_ += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    // With 0.05 s gathered and a step of 0.02, two steps run and 0.01 is carried to the next
    // frame; a short frame may run none. The 1e-7 lets a sum such as 0.0199999996 count as a full
    // step despite rounding.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        Time::Driver::BeginFixedStep();
        // RunPass passes over components that have not started, so Start has to come first for
        // them to get this step's FixedUpdate.
        FlushStarts();
        RunPass<0>();
        RunHooks(kFixed);
        RoutineScheduler::Instance().TickFixed();
        Time::Driver::EndFixedStep();
    }

    WorkerThread::RunPending();  // thread-less build: the work queued for "another thread"
    RunMainThreadQueue();
    SceneManager::Tick();
    FlushStarts();
    RunPass<1>();
    RoutineScheduler::Instance().TickUpdate();
    Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime());
    Audio::Update(Time::unscaledDeltaTime());  // sounds run on real time, not the game clock
    // LateUpdate follows Update, routines and tweens, so it sees what they changed this frame.
    RunPass<2>();
    RunHooks(kRender);
    RoutineScheduler::Instance().TickEndOfFrame();
    // Objects queued with Destroy are still there for the render hooks and end-of-frame routines;
    // they go only here. Compaction follows once no loop of this frame is walking the lists.
    ProcessDestroys();
    Compact();
    Time::Driver::EndFrame();
}

void Engine::PostToMainThread(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    mainQueue_.push_back(std::move(fn));
}

int Engine::AddInputHook(Hook h) {
    // Ids come from one counter for all three kinds, so RemoveHook needs no kind.
    hooks_.push_back({nextHookId_, kInput, std::move(h)});
    return nextHookId_++;
}
int Engine::AddFixedStepHook(Hook h) {
    hooks_.push_back({nextHookId_, kFixed, std::move(h)});
    return nextHookId_++;
}
int Engine::AddRenderHook(Hook h) {
    hooks_.push_back({nextHookId_, kRender, std::move(h)});
    return nextHookId_++;
}
void Engine::RemoveHook(int id) {
    hooks_.erase(
        std::remove_if(hooks_.begin(), hooks_.end(), [id](const HookEntry& e) { return e.id == id; }),
        hooks_.end());
}

void Engine::SendApplicationPause(bool paused) {
    // The size is taken once, so components registered by a callback miss this notification.
    // Removal only blanks a slot, so the index stays in range.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && Live(c))
            Invoke<bool>(c, &Component::OnApplicationPause, paused);
}

void Engine::SendApplicationFocus(bool focused) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && Live(c))
            Invoke<bool>(c, &Component::OnApplicationFocus, focused);
}

void Engine::SendApplicationQuit() {
    size_t n = components_.size();
    // Asks only for awoken_, so disabled and inactive components are told about quitting too.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->awoken_) Invoke(c, &Component::OnApplicationQuit);
}

void Engine::Reset() {
    SceneManager::Reset();
    // Pending destroys run their callbacks before the routine and tween state is dropped. Hooks
    // stay registered, while jobs still in the queue are thrown away unrun.
    ProcessDestroys();
    RoutineScheduler::Instance().Clear();
    Tweens::Clear();
    pendingStarts_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    Compact();
    {
        std::lock_guard lock(queueMutex_);
        mainQueue_.clear();
    }
    fixedAccumulator_ = 0;
    Time::Driver::Reset();
}

}  // namespace platform
