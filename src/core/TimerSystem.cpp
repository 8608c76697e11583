#include "core/TimerSystem.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace game {

void TimerSystem::Awake() { _instance = this; }

void TimerSystem::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void TimerSystem::Update() { OnUpdate(); }

void TimerSystem::OnUpdate() {
    // Callbacks of destroyed objects go first; the rest run over a copy, as one may register or
    // unregister others.
    std::erase_if(onUpdate, [](const CallBack<>& cb) { return cb.expired(); });
    auto copy = onUpdate;
    for (auto& cb : copy) cb();
}

void TimerSystem::FixedUpdate() {
    const float step = platform::Time::fixedDeltaTime() * platform::Time::timeScale();
    // Over a copy: an action may add timers, which count from the next step, or clear them all,
    // after which none of the cleared ones counts down or fires.
    const auto snapshot = _timerList;
    const unsigned clears = _clears;
    for (const auto& t : snapshot) {
        if (_clears != clears) break;
        if (t->action.expired()) {  // its object is gone: drop it unfired
            _timerRemoveList.push_back(t);
            continue;
        }
        t->remainingTime -= step;
        if (t->remainingTime <= 0.0f && t->action) {
            t->action(t->userData);
            _timerRemoveList.push_back(t);
        }
    }
    for (auto& r : _timerRemoveList) std::erase(_timerList, r);
    _timerRemoveList.clear();
}

void TimerSystem::AddTimer(CallBack<std::shared_ptr<void>> action, float remainingTime,
                           std::shared_ptr<void> userData) {
    _timerList.push_back(std::make_shared<Timer>(std::move(action), remainingTime, std::move(userData)));
}

void TimerSystem::AddTimer(CallBack<std::shared_ptr<void>> action, float remainingTime) {
    _timerList.push_back(std::make_shared<Timer>(std::move(action), remainingTime));
}

void TimerSystem::RemoveTimer(const CallBack<std::shared_ptr<void>>& action) {
    for (auto& t : _timerList)
        if (t->action == action) {
            _timerRemoveList.push_back(t);
            return;
        }
}

void TimerSystem::ClearTimer() {
    ++_clears;
    _timerList.clear();
    _timerRemoveList.clear();
}

void TimerSystem::RegistUpdate(CallBack<> action) { onUpdate.push_back(std::move(action)); }

void TimerSystem::UnregistUpdate(const CallBack<>& action) {
    auto it = std::find(onUpdate.begin(), onUpdate.end(), action);
    if (it != onUpdate.end()) onUpdate.erase(it);
}

float TimerSystem::UpdateTime() const { return platform::Time::time(); }
float TimerSystem::FixedTime() const { return platform::Time::fixedTime(); }

}  // namespace game
