#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class Component;
class GameObject;

// The frame loop: input, fixed steps, Update, routines, tweens, LateUpdate, render, end of frame.
class Engine {
public:
    static Engine& Instance();

    // Runs one frame of `realDt` seconds of real time (capped at Time::maximumDeltaTime()).
    void Frame(float realDt);

    // Thread-safe: runs `fn` on the main thread at the start of the next frame's update phase.
    void PostToMainThread(std::function<void()> fn);

    using Hook = std::function<void()>;
    int AddInputHook(Hook h);
    int AddFixedStepHook(Hook h);  // after FixedUpdate: the collision step and trigger callbacks
    int AddRenderHook(Hook h);
    void RemoveHook(int id);

    // Application notifications, sent to every live component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Tears down every scene, routine and tween and resets the clock (tests, shutdown).
    void Reset();

    // Used by the scene code.
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    size_t componentCount() const { return liveCount_; }

    // Calls a component callback, logging what it throws with the object's name.
    static void Invoke(Component* c, void (Component::*fn)());
    template <class A>
    static void Invoke(Component* c, void (Component::*fn)(A), A arg);

private:
    Engine() = default;
    void FlushStarts();
    template <int P>
    void RunPass();
    void ProcessDestroys();
    void RunMainThreadQueue();
    void RunHooks(int kind);
    void Compact();
    static bool Live(const Component* c);

    struct HookEntry {
        int id;
        int kind;
        Hook fn;
    };

    std::vector<Component*> components_;
    // Per pass (fixed, update, late): only the components whose class overrides its callback,
    // in the order they were added.
    std::vector<Component*> passLists_[3];
    size_t liveCount_ = 0;
    bool dirty_ = false;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<HookEntry> hooks_;
    int nextHookId_ = 1;
    double fixedAccumulator_ = 0;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> mainQueue_;
};

}  // namespace platform
