/*
 * Runs value animations from one static list. Each To overload wraps a getter, a setter and a
 * blend rule into two type-free closures, one that captures the start value and one that applies
 * progress; Create puts the tween in the list. Update steps the tweens each frame and afterwards
 * removes those marked killed, so killing is a flag first and a removal later.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
std::vector<TweenPtr>& All() {
    static std::vector<TweenPtr> v;
    return v;
}

template <class T, class Mix>
TweenPtr Make(std::function<T()> get, std::function<void(T)> set, T end, float duration, Mix mix,
              TweenPtr (*create)(std::function<void()>, std::function<void(float)>, float)) {
    // The start value is read when the tween first steps (after its delay), so a tween started
    // after another one picks up where that one left the value.
    auto start = std::make_shared<T>();
    auto capture = [get = std::move(get), start] { *start = get(); };
    auto apply = [set = std::move(set), start, end, mix](float p) { set(mix(*start, end, p)); };
    return create(std::move(capture), std::move(apply), duration);
}
}  // namespace

Tween& Tween::SetLink(GameObject* go) {
    link_.Reset(go);
    // Remembers that a link was asked for; an empty link_ alone could also mean an object that is
    // gone.
    linked_ = go != nullptr;
    return *this;
}

void Tween::Apply(float progress) {
    if (apply_) apply_(Evaluate(ease_, progress));
}

void Tween::Step(float dt, float unscaledDt) {
    if (killed_ || completed_) return;
    // The linked object is gone: stop without touching the value or calling onComplete_.
    if (linked_ && !link_) {
        killed_ = true;
        return;
    }
    float d = realtime_ ? unscaledDt : dt;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += d;
        if (delayElapsed_ < delay_) return;
        // Time beyond the delay counts towards the animation. With a 0.5 s delay and 0.3 s frames,
        // the second frame starts 0.1 s in.
        d = delayElapsed_ - delay_;
    }
    if (!started_) {
        started_ = true;
        if (captureStart_) captureStart_();
    }
    elapsed_ += d;
    // A zero duration finishes on its first step and avoids the division.
    float p = duration_ > 0.0f ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    Apply(p);
    if (onUpdate_) onUpdate_();
    if (p >= 1.0f) {
        // The flags are set before onComplete_, so a Kill from that callback changes nothing,
        // while a Restart works if auto-kill is off.
        completed_ = true;
        if (autoKill_) killed_ = true;
        if (onComplete_) onComplete_();
    }
}

void Tween::Restart() {
    if (killed_) return;
    // The next step captures the start again through the getter, so the value is put back first.
    // Otherwise a finished 0 to 10 tween would restart from 10.
    if (started_) Apply(0.0f);
    elapsed_ = 0;
    delayElapsed_ = 0;
    completed_ = false;
    started_ = false;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    killed_ = true;
    if (complete && !completed_) {
        // The blend reads the start value even at progress 1, so a tween that never stepped
        // captures it now.
        if (!started_ && captureStart_) captureStart_();
        started_ = true;
        Apply(1.0f);
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

TweenPtr Tweens::Create(std::function<void()> captureStart, std::function<void(float)> apply,
                        float duration) {
    auto t = std::make_shared<Tween>();
    t->captureStart_ = std::move(captureStart);
    t->apply_ = std::move(apply);
    // Negative durations become 0, which completes on the first step after the delay.
    t->duration_ = std::max(0.0f, duration);
    All().push_back(t);
    return t;
}

TweenPtr Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return Make<float>(
        std::move(get), std::move(set), end, duration,
        [](float a, float b, float p) { return a + (b - a) * p; }, &Tweens::Create);
}

TweenPtr Tweens::To(std::function<int()> get, std::function<void(int)> set, int end, float duration) {
    return Make<int>(
        std::move(get), std::move(set), end, duration,
        [](int a, int b, float p) {
            // The difference is taken in double so that distant ints do not overflow. Halves round
            // away from zero: 0 to 5 at 0.5 gives 3.
            return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * p));
        },
        &Tweens::Create);
}

TweenPtr Tweens::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                    float duration) {
    return Make<Vector2>(
        std::move(get), std::move(set), end, duration,
        [](Vector2 a, Vector2 b, float p) { return a + (b - a) * p; }, &Tweens::Create);
}

TweenPtr Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                    float duration) {
    return Make<Vector3>(
        std::move(get), std::move(set), end, duration,
        [](Vector3 a, Vector3 b, float p) { return a + (b - a) * p; }, &Tweens::Create);
}

TweenPtr Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return Make<Color>(
        std::move(get), std::move(set), end, duration,
        [](Color a, Color b, float p) {
            // Alpha blends like the other channels, and nothing is clamped, so back eases can
            // leave the range between the two colours.
            return Color{a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p,
                         a.a + (b.a - a.a) * p};
        },
        &Tweens::Create);
}

int Tweens::Kill(const void* target, bool complete) {
    int n = 0;
    // Copy: OnComplete callbacks may start or kill tweens.
    auto snapshot = All();
    for (auto& t : snapshot)
        if (t->isActive() && t->target_ == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void Tweens::KillLinked(const GameObject* go) {
    // Sets the flag alone: no end value, no callback and no change to the list, which Update
    // sweeps later.
    for (auto& t : All())
        if (t->linked_ && t->link_.get() == go) t->killed_ = true;
}

void Tweens::Update(float dt, float unscaledDt) {
    auto& all = All();
    size_t n = all.size();  // tweens created during this step start next frame
    for (size_t i = 0; i < n; ++i) {
        // A copied pointer keeps the tween alive and valid if a callback creates tweens and the
        // vector reallocates.
        TweenPtr t = all[i];
        try {
            t->Step(dt, unscaledDt);
        } catch (const std::exception& e) {
            Log::Error(std::string("tween callback failed: ") + e.what());
            // A tween whose callback threw is dropped, so it does not fail again every frame; the
            // others still step.
            t->killed_ = true;
        }
    }
    // Completed tweens that are kept (auto-kill off) stay for Restart.
    all.erase(std::remove_if(all.begin(), all.end(), [](const TweenPtr& t) { return t->killed_; }),
              all.end());
}

void Tweens::Clear() {
    // Callers may still hold pointers; the flag turns later Restart and Kill calls on them into
    // no-ops.
    for (auto& t : All()) t->killed_ = true;
    All().clear();
}

size_t Tweens::Count() {
    // Finished tweens kept for Restart are counted; killed ones awaiting removal are not.
    return static_cast<size_t>(
        std::count_if(All().begin(), All().end(), [](const TweenPtr& t) { return !t->killed_; }));
}

}  // namespace platform
