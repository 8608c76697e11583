/*
 * Declares timers that count down on fixed steps and callbacks that run each frame, both held by
 * one component that others reach through Instance(). AddTimer stores a Timer, FixedUpdate lowers
 * it and passes its userData to the action once the time is used up, then drops it. Listeners are
 * matched by CallBack equality, so the same object and method built again finds the earlier
 * registration.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/CallBack.h"
#include "platform/scene/Component.h"

namespace game {

// One countdown in game time.
struct Timer {
    // Lowered by the fixed step times the time scale, and fires at zero or below: 0.05 with steps
    // of 0.02 goes 0.03, 0.01, -0.01 and fires on the third.
    float remainingTime = 0;
    CallBack<std::shared_ptr<void>> action;
    std::shared_ptr<void> userData;

    Timer(CallBack<std::shared_ptr<void>> tAction, float tRemainingTime)
        : remainingTime(tRemainingTime), action(std::move(tAction)) {}
    Timer(CallBack<std::shared_ptr<void>> tAction, float tRemainingTime, std::shared_ptr<void> tUserData)
        : remainingTime(tRemainingTime), action(std::move(tAction)), userData(std::move(tUserData)) {}
};

class IUpdate {
public:
    virtual ~IUpdate() = default;
    virtual void Update() = 0;
};

class ITimerSystem {
public:
    virtual ~ITimerSystem() = default;
    virtual void AddTimer(CallBack<std::shared_ptr<void>> action, float remainingTime,
                          std::shared_ptr<void> userData) = 0;
    virtual void AddTimer(CallBack<std::shared_ptr<void>> action, float remainingTime) = 0;
    virtual void RemoveTimer(const CallBack<std::shared_ptr<void>>& action) = 0;
    virtual void RegistUpdate(CallBack<> action) = 0;
    virtual void UnregistUpdate(const CallBack<>& action) = 0;
};

// Countdown timers stepped on fixed steps, and a shared per-frame callback list.
class TimerSystem : public platform::Component, public ITimerSystem {
public:
    // Null before Awake has run and after the current instance is destroyed.
    static TimerSystem* Instance() { return _instance; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    void AddTimer(CallBack<std::shared_ptr<void>> action, float remainingTime,
                  std::shared_ptr<void> userData) override;
    void AddTimer(CallBack<std::shared_ptr<void>> action, float remainingTime) override;
    void RemoveTimer(const CallBack<std::shared_ptr<void>>& action) override;
    void ClearTimer();
    void RegistUpdate(CallBack<> action) override;
    void UnregistUpdate(const CallBack<>& action) override;
    void OnUpdate();

    float UpdateTime() const;
    float FixedTime() const;
    const std::vector<std::shared_ptr<Timer>>& timers() const { return _timerList; }

private:
    static inline TimerSystem* _instance = nullptr;
    // Shared pointers, so the copy a step walks over keeps its timers alive when an action clears
    // this list.
    std::vector<std::shared_ptr<Timer>> _timerList;
    // Finished or removed timers wait here and are erased after the loop of a fixed step.
    std::vector<std::shared_ptr<Timer>> _timerRemoveList;
    std::vector<CallBack<>> onUpdate;
    unsigned _clears = 0;  // ClearTimer calls, so that a step can tell it was cleared under it
};

}  // namespace game
