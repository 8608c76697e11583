#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class JsonNode;

// Bounds on a controller file's numbers, checked when it is read. A state's length and speed set
// how many passes a looping state makes in a step; the rest keep the work of one file small.
struct AnimatorBounds {
    static constexpr float minLength = 0.01f;  // seconds
    static constexpr float maxLength = 600.f;  // seconds; also a transition's cross-fade
    static constexpr float maxSpeed = 100.f;   // either way
    static constexpr float maxTime = 1000.f;   // normalised: events, exit times, offsets
    static constexpr float maxValue = 1e6f;    // parameter defaults and thresholds
    static constexpr size_t maxParameters = 256, maxLayers = 16, maxStates = 256;
    static constexpr size_t maxEvents = 64, maxTransitions = 64, maxConditions = 16;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;  // Float and Int
    bool defaultBool = false;  // Bool
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
};

// A named operation called when a state's normalised time passes `normalizedTime`.
struct AnimationEvent {
    float normalizedTime = 0.f;
    std::string function;
};

struct AnimatorTransition {
    std::string destination;  // state name within the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;              // normalised time of the source state
    float duration = 0.25f;            // seconds of cross-fade
    float offset = 0.f;                // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string clip;    // name of the clip it plays (defaults to the state name)
    float length = 1.f;  // clip length in seconds at speed 1
    bool loop = false;
    float speed = 1.f;
    std::string speedParameter;  // float parameter multiplied into the speed; empty for none
    std::vector<AnimationEvent> events;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;

    const AnimatorState* FindState(const std::string& name) const;
    int StateIndex(const std::string& name) const;  // -1 when absent
};

// A state machine description: parameters and layers. Built from data and shared by every
// Animator that plays it.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    const AnimatorParameter* FindParameter(const std::string& name) const;
    AnimatorState* FindState(const std::string& layer, const std::string& state);

    // Checks names and numbers; throws GameError("animator controller <name>: <what>").
    void Validate() const;

    // Parses the controller format (see assets/animators/*.json); throws JsonError (a GameError)
    // "file: field: problem" on bad input, `where` being the file.
    static AnimatorController FromJson(const nlohmann::json& j, const std::string& where);
    static AnimatorController Parse(const std::string& text, const std::string& where);
    static AnimatorController Read(const JsonNode& j);
    // Reads a controller from the assets folder by resource path; throws GameError when missing.
    static std::shared_ptr<AnimatorController> Load(const std::string& path);
};

}  // namespace platform
