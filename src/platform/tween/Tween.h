#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Ease.h"

namespace platform {

class GameObject;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;

// One animated value. Created by Tweens::To; plays at once (after its delay).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& SetUpdate(bool realtime) {
        realtime_ = realtime;
        return *this;
    }  // true: unscaled time
    Tween& SetTarget(const void* target) {
        target_ = target;
        return *this;
    }
    Tween& SetAutoKill(bool on) {
        autoKill_ = on;
        return *this;
    }                                // false: kept after completing
    Tween& SetLink(GameObject* go);  // killed when the object is deactivated or destroyed
    Tween& OnUpdate(std::function<void()> fn) {
        onUpdate_ = std::move(fn);
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }

    void Restart();                    // back to the start value, delay included
    void Kill(bool complete = false);  // complete: jump to the end value and run OnComplete
    void Complete() { Kill(true); }

    bool isActive() const { return !killed_; }
    bool isComplete() const { return completed_; }
    bool isPlaying() const { return !killed_ && !completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    const void* target() const { return target_; }
    Ease ease() const { return ease_; }

private:
    friend class Tweens;
    void Step(float dt, float unscaledDt);
    void Apply(float progress);

    std::function<void()> captureStart_;  // reads the start value (at the first step)
    std::function<void(float)> apply_;    // writes the value at eased progress
    float duration_ = 0, delay_ = 0, elapsed_ = 0, delayElapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool realtime_ = false, autoKill_ = true, started_ = false, completed_ = false, killed_ = false;
    const void* target_ = nullptr;
    Ref<GameObject> link_;
    bool linked_ = false;
    std::function<void()> onUpdate_, onComplete_;
};

// The tween manager: steps every live tween once per frame after the routines.
class Tweens {
public:
    static TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static TweenPtr To(std::function<int()> get, std::function<void(int)> set, int end, float duration);
    static TweenPtr To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                       float duration);
    static TweenPtr To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                       float duration);
    static TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

    static int Kill(const void* target, bool complete = false);  // returns how many were killed
    static void KillLinked(const GameObject* go);
    static void Update(float dt, float unscaledDt);
    static void Clear();
    static size_t Count();

private:
    static TweenPtr Create(std::function<void()> captureStart, std::function<void(float)> apply,
                           float duration);
};

}  // namespace platform
