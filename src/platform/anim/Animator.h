#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"

namespace platform {

struct AnimatorStateInfo {
    bool valid = false;
    std::string name;      // "walk"
    std::string fullPath;  // "Base Layer.walk"
    std::string clip;
    float normalizedTime = 0.f;  // whole part counts loops
    float length = 0.f;          // seconds for one pass at the current speed
    float speed = 1.f;
    bool loop = false;
    bool IsName(std::string_view n) const { return valid && (n == name || n == fullPath); }
};

struct AnimatorTransitionInfo {
    bool valid = false;
    std::string name;  // "Base Layer.a -> Base Layer.b"
    float normalizedTime = 0.f;
    float duration = 0.f;
    bool IsName(std::string_view n) const { return valid && n == name; }
};

// Plays an AnimatorController on its object: parameters, per-layer current state and
// cross-fades, and animation events. Advances in LateUpdate on game time, so triggers set
// during a frame's updates and routines are taken in the same frame.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> c) { SetController(std::move(c)); }

    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* controller() const { return controller_.get(); }
    float speed = 1.f;  // multiplies every state's speed

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps to a state ("fly" or "Base Layer.fly"); layer -1 takes the first layer that has it.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0.f);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    std::string GetCurrentClipName(int layer) const;

    // A named operation for animation events; looked up before the object's receivers.
    void AddEventHandler(const std::string& function, std::function<void()> fn);

    // Advances every layer by dt seconds (LateUpdate calls it with the frame's game time).
    void Advance(float dt);
    void LateUpdate() override;

private:
    struct LayerRun {
        int current = -1;
        float time = 0.f;  // normalised
        bool entering = true;
        int next = -1;
        float nextTime = 0.f;
        bool nextEntering = false;
        float elapsed = 0.f;
        float duration = 0.f;
    };
    struct Value {
        float f = 0.f;
        bool b = false;
    };

    int ParamIndex(const std::string& name) const;
    int CheckedParam(const std::string& name, AnimatorParameterType type) const;
    float StateSpeed(const AnimatorState& s) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void Begin(size_t layer, const AnimatorTransition& t, int destination);
    void AdvanceLayer(size_t layer, float dt, std::vector<std::string>& events);
    void Dispatch(const std::string& function);
    AnimatorStateInfo Info(size_t layer, int state, float time) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    std::vector<std::pair<std::string, std::function<void()>>> handlers_;
    mutable std::set<std::string> warned_;
};

}  // namespace platform
