#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/log/GameError.h"
#include "platform/scene/Resources.h"

namespace platform {

using nlohmann::json;

const AnimatorState* AnimatorLayer::FindState(const std::string& n) const {
    const int i = StateIndex(n);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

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

AnimatorState* AnimatorController::FindState(const std::string& layer, const std::string& state) {
    for (auto& l : layers)
        if (l.name == layer)
            for (auto& s : l.states)
                if (s.name == state) return &s;
    return nullptr;
}

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw GameError("animator controller " + where + ": " + what);
}

bool Finite(float v) { return std::isfinite(v); }

void CheckTransition(const AnimatorController& c, const AnimatorLayer& l, const AnimatorTransition& t,
                     const std::string& from) {
    const std::string at = "layer '" + l.name + "' transition " + from + " -> " + t.destination;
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
        if (flag != boolMode)
            Fail(c.name, at + ": condition mode does not fit parameter '" + cond.parameter + "'");
    }
}

template <class T>
T Get(const json& j, const char* key, T fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        Fail(where, std::string("field '") + key + "' has the wrong type");
    }
}

AnimatorConditionMode ModeFromName(const std::string& s, const std::string& where) {
    if (s == "if") return AnimatorConditionMode::If;
    if (s == "ifnot") return AnimatorConditionMode::IfNot;
    if (s == "greater") return AnimatorConditionMode::Greater;
    if (s == "less") return AnimatorConditionMode::Less;
    if (s == "equals") return AnimatorConditionMode::Equals;
    if (s == "notequal") return AnimatorConditionMode::NotEqual;
    Fail(where, "unknown condition mode '" + s + "'");
}

AnimatorTransition ReadTransition(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "a transition is not an object");
    AnimatorTransition t;
    t.destination = Get<std::string>(j, "to", "", where);
    t.hasExitTime = Get<bool>(j, "hasExitTime", false, where);
    t.exitTime = Get<float>(j, "exitTime", 1.f, where);
    t.duration = Get<float>(j, "duration", 0.25f, where);
    t.offset = Get<float>(j, "offset", 0.f, where);
    t.canTransitionToSelf = Get<bool>(j, "canTransitionToSelf", false, where);
    if (j.contains("conditions")) {
        if (!j["conditions"].is_array()) Fail(where, "'conditions' is not a list");
        for (const auto& cj : j["conditions"]) {
            if (!cj.is_object()) Fail(where, "a condition is not an object");
            AnimatorCondition c;
            c.parameter = Get<std::string>(cj, "param", "", where);
            c.mode = ModeFromName(Get<std::string>(cj, "mode", "if", where), where);
            c.threshold = Get<float>(cj, "threshold", 0.f, where);
            t.conditions.push_back(std::move(c));
        }
    }
    return t;
}

}  // namespace

void AnimatorController::Validate() const {
    if (layers.empty()) Fail(name, "no layers");
    std::set<std::string> paramNames;
    for (const auto& p : parameters) {
        if (p.name.empty()) Fail(name, "a parameter has no name");
        if (!paramNames.insert(p.name).second) Fail(name, "parameter '" + p.name + "' twice");
    }
    std::set<std::string> layerNames;
    for (const auto& l : layers) {
        if (!layerNames.insert(l.name).second) Fail(name, "layer '" + l.name + "' twice");
        if (l.states.empty()) Fail(name, "layer '" + l.name + "' has no states");
        if (!l.FindState(l.defaultState))
            Fail(name, "layer '" + l.name + "': no default state '" + l.defaultState + "'");
        std::set<std::string> stateNames;
        for (const auto& s : l.states) {
            if (s.name.empty()) Fail(name, "layer '" + l.name + "': a state has no name");
            if (!stateNames.insert(s.name).second)
                Fail(name, "layer '" + l.name + "': state '" + s.name + "' twice");
            if (!Finite(s.length) || s.length <= 0.f)
                Fail(name, "state '" + s.name + "': length must be above 0");
            if (!Finite(s.speed)) Fail(name, "state '" + s.name + "': bad speed");
            if (!s.speedParameter.empty()) {
                const AnimatorParameter* p = FindParameter(s.speedParameter);
                if (!p || p->type != AnimatorParameterType::Float)
                    Fail(name,
                         "state '" + s.name + "': speed parameter '" + s.speedParameter + "' is not a float");
            }
            for (const auto& e : s.events)
                if (!Finite(e.normalizedTime) || e.normalizedTime < 0.f || e.function.empty())
                    Fail(name, "state '" + s.name + "': bad event");
            for (const auto& t : s.transitions) CheckTransition(*this, l, t, s.name);
        }
        for (const auto& t : l.anyState) CheckTransition(*this, l, t, "Any State");
    }
}

AnimatorController AnimatorController::FromJson(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "not an object");
    AnimatorController c;
    c.name = Get<std::string>(j, "name", where, where);
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) Fail(where, "'parameters' is not a list");
        for (const auto& pj : j["parameters"]) {
            if (!pj.is_object()) Fail(where, "a parameter is not an object");
            AnimatorParameter p;
            p.name = Get<std::string>(pj, "name", "", where);
            const std::string type = Get<std::string>(pj, "type", "float", where);
            if (type == "float")
                p.type = AnimatorParameterType::Float;
            else if (type == "int")
                p.type = AnimatorParameterType::Int;
            else if (type == "bool")
                p.type = AnimatorParameterType::Bool;
            else if (type == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else
                Fail(where, "parameter '" + p.name + "': unknown type '" + type + "'");
            if (p.type == AnimatorParameterType::Bool)
                p.defaultBool = Get<bool>(pj, "default", false, where);
            else if (p.type != AnimatorParameterType::Trigger)
                p.defaultFloat = Get<float>(pj, "default", 0.f, where);
            c.parameters.push_back(std::move(p));
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array()) Fail(where, "'layers' is missing or not a list");
    for (const auto& lj : j["layers"]) {
        if (!lj.is_object()) Fail(where, "a layer is not an object");
        AnimatorLayer l;
        l.name = Get<std::string>(lj, "name", "Base Layer", where);
        if (!lj.contains("states") || !lj["states"].is_array())
            Fail(where, "layer '" + l.name + "': 'states' is missing or not a list");
        for (const auto& sj : lj["states"]) {
            if (!sj.is_object()) Fail(where, "a state is not an object");
            AnimatorState s;
            s.name = Get<std::string>(sj, "name", "", where);
            s.clip = Get<std::string>(sj, "clip", s.name, where);
            s.length = Get<float>(sj, "length", 1.f, where);
            s.loop = Get<bool>(sj, "loop", false, where);
            s.speed = Get<float>(sj, "speed", 1.f, where);
            s.speedParameter = Get<std::string>(sj, "speedParameter", "", where);
            if (sj.contains("events")) {
                if (!sj["events"].is_array()) Fail(where, "state '" + s.name + "': 'events' is not a list");
                for (const auto& ej : sj["events"]) {
                    if (!ej.is_object()) Fail(where, "an event is not an object");
                    s.events.push_back(
                        {Get<float>(ej, "time", 0.f, where), Get<std::string>(ej, "function", "", where)});
                }
            }
            if (sj.contains("transitions")) {
                if (!sj["transitions"].is_array())
                    Fail(where, "state '" + s.name + "': 'transitions' is not a list");
                for (const auto& tj : sj["transitions"]) s.transitions.push_back(ReadTransition(tj, where));
            }
            l.states.push_back(std::move(s));
        }
        l.defaultState =
            Get<std::string>(lj, "default", l.states.empty() ? "" : l.states.front().name, where);
        if (lj.contains("anyState")) {
            if (!lj["anyState"].is_array()) Fail(where, "layer '" + l.name + "': 'anyState' is not a list");
            for (const auto& tj : lj["anyState"]) l.anyState.push_back(ReadTransition(tj, where));
        }
        c.layers.push_back(std::move(l));
    }
    c.Validate();
    return c;
}

AnimatorController AnimatorController::Parse(const std::string& text, const std::string& where) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) Fail(where, "not valid JSON");
    return FromJson(j, where);
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    auto text = Resources::LoadText(path);
    if (!text) Fail(path, "file not found");
    return std::make_shared<AnimatorController>(Parse(*text, path));
}

}  // namespace platform
