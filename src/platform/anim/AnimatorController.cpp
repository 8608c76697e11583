/*
 * Builds animator controllers from JSON and checks them. Load, Parse and FromJson all end in Read,
 * which takes parameters first, then layers with their states, and transitions in a second pass,
 * because each step looks up names from the one before. Read finishes with Validate, which a
 * controller put together in code can call directly. A broken rule in Validate throws a GameError
 * naming the controller; Read checks many of the same rules earlier, so that the message can point
 * at the JSON entry.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/io/JsonReader.h"
#include "platform/log/GameError.h"
#include "platform/scene/Resources.h"

namespace platform {

using nlohmann::json;

// The pointer leads into the states vector, so it is good only until that vector changes.
const AnimatorState* AnimatorLayer::FindState(const std::string& n) const {
    const int i = StateIndex(n);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// Returns the first match, or -1. Animator stores these indices while it plays, so states must not
// be added, removed or reordered under a running Animator.
int AnimatorLayer::StateIndex(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// Gives write access to a state, for example to change its length after loading. Validate does not
// run again by itself after such a change.
AnimatorState* AnimatorController::FindState(const std::string& layer, const std::string& state) {
    for (auto& l : layers)
        if (l.name == layer)
            for (auto& s : l.states)
                if (s.name == state) return &s;
    return nullptr;
}

namespace {

// Being noreturn, it lets callers use a looked-up pointer right after the null check without an
// else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw GameError("animator controller " + where + ": " + what);
}

// Needed beside the range checks: NaN compares false with everything, so a test such as duration <
// 0 alone would let it through.
bool Finite(float v) { return std::isfinite(v); }

// The `from` text serves only the message, which is why any-state transitions can pass a label
// instead of a state name.
void CheckTransition(const AnimatorController& c, const AnimatorLayer& l, const AnimatorTransition& t,
                     const std::string& from) {
    const std::string at = "layer '" + l.name + "' transition " + from + " -> " + t.destination;
    // Animator turns the destination into an index without checking for -1, so it depends on this
    // rule.
    if (!l.FindState(t.destination)) Fail(c.name, at + ": no such state");
    if (!Finite(t.duration) || t.duration < 0.f) Fail(c.name, at + ": bad duration");
    if (!Finite(t.exitTime) || t.exitTime < 0.f) Fail(c.name, at + ": bad exit time");
    if (!Finite(t.offset)) Fail(c.name, at + ": bad offset");
    for (const auto& cond : t.conditions) {
        const AnimatorParameter* p = c.FindParameter(cond.parameter);
        if (!p) Fail(c.name, at + ": unknown parameter '" + cond.parameter + "'");
        const bool flag = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
        const bool boolMode =
            cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        // Bool and trigger parameters go with If and IfNot, numbers with the comparisons. Greater
        // on a trigger gives flag true and boolMode false, and fails. Animator reads the bool
        // field for the first group and the float field for the second, so a mismatch would test a
        // field that the parameter's setter never writes.
        if (flag != boolMode)
            Fail(c.name, at + ": condition mode does not fit parameter '" + cond.parameter + "'");
    }
}

using Bounds = AnimatorBounds;

// Expects the states of `l` and the parameters of `c` to be complete, since it looks names up in
// both.
AnimatorTransition ReadTransition(const JsonNode& j, const AnimatorController& c, const AnimatorLayer& l) {
    AnimatorTransition t;
    t.destination = j.String("to");
    if (!l.FindState(t.destination))
        j.Fail("to", "no state \"" + t.destination + "\" in layer \"" + l.name + "\"");
    t.hasExitTime = j.Bool("hasExitTime", false);
    // Exit time and offset count passes of a state, while duration is in seconds. Left out, they
    // mean the end of the first pass, the start of the destination and a quarter-second fade; a
    // duration of 0 switches at once.
    t.exitTime = j.Float("exitTime", 0, Bounds::maxTime, 1.f);
    t.duration = j.Float("duration", 0, Bounds::maxLength, 0.25f);
    t.offset = j.Float("offset", -Bounds::maxTime, Bounds::maxTime, 0.f);
    // Animator consults this only for any-state transitions; a state's own transition may lead
    // back to itself either way.
    t.canTransitionToSelf = j.Bool("canTransitionToSelf", false);
    for (const auto& cj : j.ArrayOrEmpty("conditions", Bounds::maxConditions)) {
        AnimatorCondition cond;
        cond.parameter = cj.String("param");
        const AnimatorParameter* p = c.FindParameter(cond.parameter);
        if (!p) cj.Fail("param", "no parameter \"" + cond.parameter + "\"");
        // A missing mode means If, so a condition on a float or int parameter must name its mode
        // or it fails the check below.
        cond.mode = cj.Enum<AnimatorConditionMode>("mode",
                                                   {{"if", AnimatorConditionMode::If},
                                                    {"ifnot", AnimatorConditionMode::IfNot},
                                                    {"greater", AnimatorConditionMode::Greater},
                                                    {"less", AnimatorConditionMode::Less},
                                                    {"equals", AnimatorConditionMode::Equals},
                                                    {"notequal", AnimatorConditionMode::NotEqual}},
                                                   AnimatorConditionMode::If);
        const bool flag = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
        const bool boolMode =
            cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        if (flag != boolMode) cj.Fail("mode", "does not fit parameter \"" + cond.parameter + "\"");
        cond.threshold = cj.Float("threshold", -Bounds::maxValue, Bounds::maxValue, 0.f);
        t.conditions.push_back(std::move(cond));
    }
    return t;
}

}  // namespace

// Stops at the first broken rule. What it checks is what Animator takes for granted while playing:
// usable indices, lengths it can divide by and finite times.
void AnimatorController::Validate() const {
    if (layers.empty()) Fail(name, "no layers");
    std::set<std::string> paramNames;
    for (const auto& p : parameters) {
        if (p.name.empty()) Fail(name, "a parameter has no name");
        // insert reports false for a name already seen. Names must be unique because the lookups
        // return the first match and would hide a second one.
        if (!paramNames.insert(p.name).second) Fail(name, "parameter '" + p.name + "' twice");
    }
    std::set<std::string> layerNames;
    for (const auto& l : layers) {
        if (!layerNames.insert(l.name).second) Fail(name, "layer '" + l.name + "' twice");
        if (l.states.empty()) Fail(name, "layer '" + l.name + "' has no states");
        // A layer starts in this state; without a match its index would be -1 and Animator would
        // skip the layer.
        if (!l.FindState(l.defaultState))
            Fail(name, "layer '" + l.name + "': no default state '" + l.defaultState + "'");
        std::set<std::string> stateNames;
        for (const auto& s : l.states) {
            if (s.name.empty()) Fail(name, "layer '" + l.name + "': a state has no name");
            if (!stateNames.insert(s.name).second)
                Fail(name, "layer '" + l.name + "': state '" + s.name + "' twice");
            // Animator divides by the length. Speed, in contrast, only has to be finite: zero and
            // negative values are allowed.
            if (!Finite(s.length) || s.length <= 0.f)
                Fail(name, "state '" + s.name + "': length must be above 0");
            if (!Finite(s.speed)) Fail(name, "state '" + s.name + "': bad speed");
            if (!s.speedParameter.empty()) {
                // GetFloat answers 0 for an unknown name, so a misspelt speed parameter would
                // silently freeze the state. An int parameter is refused as well.
                const AnimatorParameter* p = FindParameter(s.speedParameter);
                if (!p || p->type != AnimatorParameterType::Float)
                    Fail(name,
                         "state '" + s.name + "': speed parameter '" + s.speedParameter + "' is not a float");
            }
            // Times above 1 are allowed. A state that does not loop keeps counting past its end
            // and fires an event at 1.5 there; a looping state uses only the fraction.
            for (const auto& e : s.events)
                if (!Finite(e.normalizedTime) || e.normalizedTime < 0.f || e.function.empty())
                    Fail(name, "state '" + s.name + "': bad event");
            for (const auto& t : s.transitions) CheckTransition(*this, l, t, s.name);
        }
        for (const auto& t : l.anyState) CheckTransition(*this, l, t, "Any State");
    }
}

AnimatorController AnimatorController::FromJson(const json& j, const std::string& where) {
    return Read(JsonDocument::FromValue(j, where).Root());
}

// Reads in dependency order: a speed parameter must already be in `c`, and a transition needs the
// states of its whole layer.
AnimatorController AnimatorController::Read(const JsonNode& j) {
    if (!j.IsObject()) j.Fail("expected an object");
    AnimatorController c;
    c.name = j.String("name", j.file());
    for (const auto& pj : j.ArrayOrEmpty("parameters", Bounds::maxParameters)) {
        AnimatorParameter p;
        p.name = pj.String("name");
        if (p.name.empty()) pj.Fail("name", "empty");
        if (c.FindParameter(p.name)) pj.Fail("name", "\"" + p.name + "\" twice");
        p.type = pj.Enum<AnimatorParameterType>("type",
                                                {{"float", AnimatorParameterType::Float},
                                                 {"int", AnimatorParameterType::Int},
                                                 {"bool", AnimatorParameterType::Bool},
                                                 {"trigger", AnimatorParameterType::Trigger}},
                                                AnimatorParameterType::Float);
        // A trigger starts unset and its "default" is not read. An int's default is read as a
        // float because Animator keeps both in one field.
        if (p.type == AnimatorParameterType::Bool)
            p.defaultBool = pj.Bool("default", false);
        else if (p.type != AnimatorParameterType::Trigger)
            p.defaultFloat = pj.Float("default", -Bounds::maxValue, Bounds::maxValue, 0.f);
        c.parameters.push_back(std::move(p));
    }
    const auto layers = j.Array("layers", Bounds::maxLayers);
    if (layers.empty()) j.Fail("layers", "no layers");
    // States first, so that transitions can name any state of their layer.
    for (const auto& lj : layers) {
        AnimatorLayer l;
        // Layers without a name share this default, so a controller can have only one of them
        // before the duplicate check fails.
        l.name = lj.String("name", "Base Layer");
        for (const auto& other : c.layers)
            if (other.name == l.name) lj.Fail("name", "\"" + l.name + "\" twice");
        const auto states = lj.Array("states", Bounds::maxStates);
        if (states.empty()) lj.Fail("states", "no states");
        for (const auto& sj : states) {
            AnimatorState s;
            s.name = sj.String("name");
            if (s.name.empty()) sj.Fail("name", "empty");
            if (l.FindState(s.name)) sj.Fail("name", "\"" + s.name + "\" twice");
            // A state that names no clip uses its own name for it.
            s.clip = sj.String("clip", s.name);
            s.length = sj.Float("length", Bounds::minLength, Bounds::maxLength, 1.f);
            s.loop = sj.Bool("loop", false);
            s.speed = sj.Float("speed", -Bounds::maxSpeed, Bounds::maxSpeed, 1.f);
            s.speedParameter = sj.String("speedParameter", "");
            if (!s.speedParameter.empty()) {
                const AnimatorParameter* p = c.FindParameter(s.speedParameter);
                if (!p || p->type != AnimatorParameterType::Float)
                    sj.Fail("speedParameter", "\"" + s.speedParameter + "\" is not a float parameter");
            }
            for (const auto& ej : sj.ArrayOrEmpty("events", Bounds::maxEvents)) {
                AnimationEvent e{ej.Float("time", 0, Bounds::maxTime, 0.f), ej.String("function")};
                if (e.function.empty()) ej.Fail("function", "empty");
                s.events.push_back(std::move(e));
            }
            l.states.push_back(std::move(s));
        }
        // The first state listed is the start when no default is given; the check for an empty
        // list above makes front() valid.
        l.defaultState = lj.String("default", l.states.front().name);
        if (!l.FindState(l.defaultState)) lj.Fail("default", "no state \"" + l.defaultState + "\"");
        c.layers.push_back(std::move(l));
    }
    // The first pass added one layer and one state per JSON entry, in order, so li and si address
    // the same items in both lists. No layer is added from here on, which keeps the reference `l`
    // valid.
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorLayer& l = c.layers[li];
        const auto states = layers[li].Array("states", Bounds::maxStates);
        for (size_t si = 0; si < states.size(); ++si)
            for (const auto& tj : states[si].ArrayOrEmpty("transitions", Bounds::maxTransitions))
                l.states[si].transitions.push_back(ReadTransition(tj, c, l));
        for (const auto& tj : layers[li].ArrayOrEmpty("anyState", Bounds::maxTransitions))
            l.anyState.push_back(ReadTransition(tj, c, l));
    }
    c.Validate();  // the same rules hold for controllers built in code
    return c;
}

AnimatorController AnimatorController::Parse(const std::string& text, const std::string& where) {
    return Read(JsonDocument::Parse(text, where).Root());
}

// Missing data throws, so the result is never null. Each call parses the text again and returns a
// new controller.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    auto text = Resources::LoadText(path);
    // Used for messages and as the default name: "anim/door" becomes "anim/door.json", while
    // LoadText receives the path as given.
    const std::string file = path.size() > 5 && path.ends_with(".json") ? path : path + ".json";
    if (!text) throw GameError(file + ": not found");
    return std::make_shared<AnimatorController>(Parse(*text, file));
}

}  // namespace platform
