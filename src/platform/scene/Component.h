#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/routine/Routine.h"
#include "platform/scene/Object.h"

namespace platform {

class GameObject;
class Transform;
class Collider;

// Base of every behaviour. The engine calls the virtuals below in its frame order while the
// component is enabled and its object is active in the hierarchy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

    // Convenience lookups on the owning object.
    template <class T>
    T* GetComponent() const;

    // The per-frame passes a component class takes part in: those whose callback it (or a base
    // between it and Component) overrides. The engine runs each pass only over those.
    enum Pass : std::uint8_t { kFixedPass = 1, kUpdatePass = 2, kLatePass = 4 };
    template <class T>
    static constexpr std::uint8_t PassesOf() {
        using Plain = void (Component::*)();
        return (std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0 : kFixedPass) |
               (std::is_same_v<decltype(&T::Update), Plain> ? 0 : kUpdatePass) |
               (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0 : kLatePass);
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class UIKinds;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool updatable_ = true;    // false for transforms: no per-frame callbacks
    std::uint8_t uiKind_ = 0;  // the widget role (UIKind) its constructor gave it
    std::uint8_t passes_ = kFixedPass | kUpdatePass | kLatePass;  // set by AddComponent<T>
    int registryIndex_ = -1;
    int passIndex_[3] = {-1, -1, -1};  // where it sits in the engine's pass lists
    int routineCount_ = 0;
};

}  // namespace platform

#include "platform/scene/GameObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace platform
