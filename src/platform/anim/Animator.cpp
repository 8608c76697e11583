/*
 * Steps one small state machine per layer of a shared, read-only controller. Each Advance moves
 * the layer's current state, and the incoming one during a cross-fade, gathers the events passed
 * on the way, and then looks for a transition to begin. Setters only store parameter values; they
 * take effect when the next step tests the transitions. Events wait until all layers have moved
 * and then go to the named handlers or the object's receivers. SetController has to come first, as
 * it builds the value and layer lists that the rest indexes.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

namespace {
constexpr float kEntrySlack = 1e-6f;  // lets events at the entry time fire on the first step
// A step that covers many passes of a looping state fires each event at most this many times.
constexpr double kMaxPassesPerStep = 4;
// A looping state's normalised time is kept below this (its whole part then counts passes modulo
// it), so that the fraction keeps its precision however long the state plays.
constexpr float kLoopWrap = 1024.f;

// Events whose time lies in (a, b]; a looping state fires them once per pass.
void CollectEvents(const AnimatorState& s, float a, float b, std::vector<std::string>& out) {
    // Written as a negation so that NaN is refused too; a state that stands still or plays
    // backwards fires no events.
    if (!(b > a) || s.events.empty()) return;
    for (const auto& e : s.events) {
        if (!s.loop) {
            if (e.normalizedTime > a && e.normalizedTime <= b) out.push_back(e.function);
            continue;
        }
        // Passes k with k + frac in (a, b], counted in whole numbers rather than stepped through.
        const double frac = e.normalizedTime - std::floor(static_cast<double>(e.normalizedTime));
        // With frac 0.25, a 0.9 and b 2.3, first is floor(0.65) + 1 = 1 and last is floor(2.05) =
        // 2: two passes, at 1.25 and 2.25. When no pass falls inside, the count is 0 or less and
        // the loop below does nothing.
        const double first = std::floor(static_cast<double>(a) - frac) + 1.0;
        const double last = std::floor(static_cast<double>(b) - frac);
        const double passes = std::min(last - first + 1.0, kMaxPassesPerStep);
        for (double k = 0; k < passes; k += 1.0) out.push_back(e.function);
    }
}

float Wrapped(const AnimatorState& s, float t) {
    if (!std::isfinite(t)) return 0.f;
    // fmod keeps the fraction and the sign, so 1025.5 becomes 1.5. A state that does not loop
    // keeps its full time, because exit times and events compare against it directly.
    return s.loop && std::fabs(t) >= kLoopWrap ? std::fmod(t, kLoopWrap) : t;
}

// Whether an exit time was reached between a and b (looping states: once per pass).
bool ExitReached(const AnimatorState& s, float exitTime, float a, float b) {
    // Stays true once the time is past, so a transition whose conditions come true later can still
    // leave a finished state.
    if (!s.loop) return b >= exitTime;
    if (b < exitTime) return false;
    const float frac = exitTime - std::floor(exitTime);
    // With exit time 0.75, a step from 1.5 to 1.8 gives floor(0.75) = 0 and floor(1.05) = 1, so
    // the exit is reached. If the conditions fail in that step, the transition waits for the next
    // pass.
    return std::floor(a - frac) < std::floor(b - frac) || (a < exitTime && b >= exitTime);
}
}  // namespace

// Restarts everything: values_[i] belongs to parameters[i] and layers_[i] to layers[i], an order
// the other methods rely on. Event handlers and the record of warnings given are kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller_ = std::move(c);
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) values_.push_back({p.defaultFloat, p.defaultBool});
    for (const auto& l : controller_->layers) {
        LayerRun run;
        run.current = l.StateIndex(l.defaultState);
        layers_.push_back(run);
    }
}

int Animator::ParamIndex(const std::string& name) const {
    if (!controller_) return -1;
    const auto& ps = controller_->parameters;
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name) return static_cast<int>(i);
    return -1;
}

// Setters go through here, so a wrong name or type changes nothing and returns -1. The getters use
// ParamIndex and do not check the type.
int Animator::CheckedParam(const std::string& name, AnimatorParameterType type) const {
    const int i = ParamIndex(name);
    const bool ok = i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == type;
    if (!ok) {
        // insert reports true only for a new entry, which limits the log to one warning per name
        // even when a setter runs each frame.
        if (warned_.insert(name).second)
            Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                         "': parameter '" + name + "' does not exist or has another type");
        return -1;
    }
    return i;
}

// The flag stays up until a transition that tests it begins or ResetTrigger clears it, so a
// trigger set during a cross-fade is still there when the fade is over.
void Animator::SetTrigger(const std::string& name) {
    if (int i = CheckedParam(name, AnimatorParameterType::Trigger); i >= 0)
        values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = CheckedParam(name, AnimatorParameterType::Trigger); i >= 0)
        values_[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(const std::string& name, bool v) {
    if (int i = CheckedParam(name, AnimatorParameterType::Bool); i >= 0)
        values_[static_cast<size_t>(i)].b = v;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = ParamIndex(name);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
void Animator::SetFloat(const std::string& name, float v) {
    if (int i = CheckedParam(name, AnimatorParameterType::Float); i >= 0)
        values_[static_cast<size_t>(i)].f = v;
}
float Animator::GetFloat(const std::string& name) const {
    const int i = ParamIndex(name);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.f;
}
// Integers share the float field, so conditions compare one field for both types; whole numbers
// are exact up to 16777216.
void Animator::SetInteger(const std::string& name, int v) {
    if (int i = CheckedParam(name, AnimatorParameterType::Int); i >= 0)
        values_[static_cast<size_t>(i)].f = static_cast<float>(v);
}
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
bool Animator::HasParameter(const std::string& name) const { return ParamIndex(name) >= 0; }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!controller_) return;
    for (size_t li = 0; li < layers_.size(); ++li) {
        if (layer >= 0 && static_cast<size_t>(layer) != li) continue;
        const AnimatorLayer& l = controller_->layers[li];
        std::string shortName = state;
        const std::string prefix = l.name + ".";
        // The prefix is removed per layer, so "Base Layer.fly" finds "fly" in "Base Layer" but is
        // looked up unchanged in a layer with another name.
        if (shortName.rfind(prefix, 0) == 0) shortName = shortName.substr(prefix.size());
        const int s = l.StateIndex(shortName);
        if (s < 0) continue;
        LayerRun& run = layers_[li];
        run.current = s;
        run.time = std::isfinite(normalizedTime) ? normalizedTime : 0.f;
        // Makes an event placed exactly at the start time fire in the next step.
        run.entering = true;
        // Drops a running cross-fade; otherwise its destination would soon replace the state just
        // asked for.
        run.next = -1;
        return;
    }
    // The "play:" prefix keeps these entries apart from parameter names, which share the same set.
    if (warned_.insert("play:" + state).second)
        Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                     "': no state '" + state + "' to play");
}

// The three factors multiply, so a zero in any of them freezes the state and a negative product
// plays it backwards.
float Animator::StateSpeed(const AnimatorState& s) const {
    float v = s.speed * speed;
    if (!s.speedParameter.empty()) v *= GetFloat(s.speedParameter);
    return v;
}

// Every condition has to hold, and an empty list passes. Greater and Less are strict: a value
// equal to the threshold satisfies neither.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const int i = ParamIndex(c.parameter);
        if (i < 0) return false;
        const Value& v = values_[static_cast<size_t>(i)];
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!v.b) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (v.b) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(v.f > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v.f < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                if (v.f != c.threshold) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (v.f == c.threshold) return false;
                break;
        }
    }
    return true;
}

// Clears just the triggers this transition names; others stay set for a later transition.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        const int i = ParamIndex(c.parameter);
        if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(i)].b = false;
    }
}

// Triggers are used up when the transition starts, not when it ends, so one SetTrigger starts one
// transition. Without a duration the layer switches at once, and the new state first moves in the
// next step. Otherwise the old state stays current until AdvanceLayer has counted the duration
// down.
void Animator::Begin(size_t li, const AnimatorTransition& t, int destination) {
    ConsumeTriggers(t);
    LayerRun& run = layers_[li];
    if (t.duration <= 0.f) {
        run.current = destination;
        run.time = t.offset;
        run.entering = true;
        run.next = -1;
        return;
    }
    run.next = destination;
    run.nextTime = t.offset;
    run.nextEntering = true;
    run.elapsed = 0.f;
    run.duration = t.duration;
}

void Animator::AdvanceLayer(size_t li, float dt, std::vector<std::string>& events) {
    LayerRun& run = layers_[li];
    if (run.current < 0) return;
    const AnimatorLayer& l = controller_->layers[li];
    const AnimatorState& cur = l.states[static_cast<size_t>(run.current)];

    // Wrapping comes before prev is taken, so both ends of the step are on the same scale.
    // Wrapping after the move would put the new time below prev and lose the events in between.
    run.time = Wrapped(cur, run.time);
    float prev = run.time;
    if (run.entering) {
        prev -= kEntrySlack;
        run.entering = false;
    }
    // Turns seconds into passes: 0.1 s at speed 2 in a state 0.5 s long adds 0.4. This needs a
    // length above 0, which Validate demands.
    run.time += dt * StateSpeed(cur) / cur.length;
    CollectEvents(cur, prev, run.time, events);

    // During a cross-fade both states move on and both fire their events.
    if (run.next >= 0) {
        const AnimatorState& nxt = l.states[static_cast<size_t>(run.next)];
        run.nextTime = Wrapped(nxt, run.nextTime);
        float nprev = run.nextTime;
        if (run.nextEntering) {
            nprev -= kEntrySlack;
            run.nextEntering = false;
        }
        run.nextTime += dt * StateSpeed(nxt) / nxt.length;
        CollectEvents(nxt, nprev, run.nextTime, events);
        run.elapsed += dt;
        // The fade is measured in seconds of dt, not scaled by either state's speed. The incoming
        // state keeps the time it has reached, so it does not start over when it becomes current.
        if (run.elapsed >= run.duration) {
            run.current = run.next;
            run.time = run.nextTime;
            run.next = -1;
        }
        return;  // a cross-fade is not interrupted
    }

    // Any-state transitions come before the state's own, and within each list the first that fits
    // wins, so their order in the controller matters.
    for (const auto& t : l.anyState) {
        const int dest = l.StateIndex(t.destination);
        // Without this, a condition that stays true would restart the current state again and
        // again.
        if (dest == run.current && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && !ExitReached(cur, t.exitTime, prev, run.time)) continue;
        if (!ConditionsHold(t)) continue;
        Begin(li, t, dest);
        return;
    }
    for (const auto& t : cur.transitions) {
        if (t.hasExitTime && !ExitReached(cur, t.exitTime, prev, run.time)) continue;
        if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every step
        if (!ConditionsHold(t)) continue;
        Begin(li, t, l.StateIndex(t.destination));
        return;
    }
}

void Animator::Advance(float dt) {
    // The negated test refuses NaN as well as negative steps. A dt of 0 still runs, so transitions
    // are tested while no time passes.
    if (!controller_ || !(dt >= 0.f)) return;
    std::vector<std::string> events;
    for (size_t li = 0; li < layers_.size(); ++li) AdvanceLayer(li, dt, events);
    // Called after the step so that a handler may play states or set parameters safely.
    for (const auto& e : events) Dispatch(e);
}

void Animator::LateUpdate() { Advance(Time::deltaTime()); }

void Animator::AddEventHandler(const std::string& function, std::function<void()> fn) {
    handlers_.emplace_back(function, std::move(fn));
}

// Handlers come first, and only the first one added under a name runs. Receivers are then asked in
// turn until one returns true.
void Animator::Dispatch(const std::string& function) {
    for (const auto& [name, fn] : handlers_)
        if (name == function) {
            fn();
            return;
        }
    if (GameObject* go = gameObject()) {
        for (auto* r : go->GetComponents<AnimationEventReceiver>()) {
            // A receiver may destroy things; a component list change is fine, but stop after one.
            if (r->OnAnimationEvent(function)) return;
        }
    }
    if (warned_.insert("event:" + function).second)
        Log::Warning("AnimationEvent '" + function + "' on '" +
                     (gameObject() ? gameObject()->name : std::string("?")) + "' has no receiver");
}

// A state of -1 gives an info with valid false, which is how a caller learns that no next state
// exists outside a cross-fade.
AnimatorStateInfo Animator::Info(size_t li, int state, float time) const {
    AnimatorStateInfo info;
    if (!controller_ || li >= layers_.size() || state < 0) return info;
    const AnimatorLayer& l = controller_->layers[li];
    const AnimatorState& s = l.states[static_cast<size_t>(state)];
    info.valid = true;
    info.name = s.name;
    info.fullPath = l.name + "." + s.name;
    info.clip = s.clip;
    info.normalizedTime = time;
    info.speed = StateSpeed(s);
    // A 1 s state at speed -2 reports 0.5 s; at speed 0 the plain length is given, which avoids a
    // division by zero.
    info.length = info.speed != 0.f ? s.length / std::fabs(info.speed) : s.length;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    return Info(static_cast<size_t>(layer), run.current, run.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    return Info(static_cast<size_t>(layer), run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].next >= 0;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition(layer)) return info;
    // A layer gets a next state only while it has a current one, so both indices below are usable.
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    const AnimatorLayer& l = controller_->layers[static_cast<size_t>(layer)];
    info.valid = true;
    info.name = l.name + "." + l.states[static_cast<size_t>(run.current)].name + " -> " + l.name + "." +
                l.states[static_cast<size_t>(run.next)].name;
    info.duration = run.duration;
    // A fade of 0.5 s with 0.2 s elapsed reports 0.4.
    info.normalizedTime = run.duration > 0.f ? std::min(1.f, run.elapsed / run.duration) : 1.f;
    return info;
}

std::string Animator::GetCurrentClipName(int layer) const { return GetCurrentAnimatorStateInfo(layer).clip; }

}  // namespace platform
