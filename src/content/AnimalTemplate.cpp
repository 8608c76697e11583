#include "content/AnimalTemplate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "animals/MyBloodUI.h"
#include "battle/WaveManager.h"
#include "content/AnimalPose.h"
#include "content/HealthBar.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"

#include "platform/render/MeshRenderer.h"

namespace content {

using namespace platform;
using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw GameError("species template " + where + ": " + what);
}

float Num(const json& j, const char* key, float fallback, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    if (!j[key].is_number()) Fail(where, std::string("'") + key + "' is not a number");
    const float v = j[key].get<float>();
    if (!std::isfinite(v)) Fail(where, std::string("'") + key + "' is not finite");
    return v;
}

bool Flag(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return false;
    if (!j[key].is_boolean()) Fail(where, std::string("'") + key + "' is not true or false");
    return j[key].get<bool>();
}

std::string Text(const json& j, const char* key, const std::string& fallback, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    if (!j[key].is_string()) Fail(where, std::string("'") + key + "' is not text");
    return j[key].get<std::string>();
}

Vector3 Vec(const json& j, const char* key, Vector3 fallback, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        Fail(where, std::string("'") + key + "' is not three numbers");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Color Hex(const json& j, const std::string& where) {
    const std::string s = Text(j, "color", "#808080", where);
    if (s.size() != 7 || s[0] != '#') Fail(where, "colour '" + s + "' is not #RRGGBB");
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<unsigned>(c - 'A' + 10);
        else
            Fail(where, "colour '" + s + "' is not #RRGGBB");
    }
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, 1.f};
}

const json& Obj(const json& j, const char* key) {
    static const json empty = json::object();
    return j.contains(key) && j[key].is_object() ? j[key] : empty;
}

}  // namespace

std::string AnimalTemplate::ResourcePath() const {
    return bird ? game::WaveManager::BirdTemplatePath(name) : game::WaveManager::GroundTemplatePath(name);
}

AnimalTemplate AnimalTemplate::Parse(const std::string& text, const std::string& where) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) Fail(where, "not a JSON object");
    AnimalTemplate t;
    t.name = Text(j, "name", "", where);
    if (t.name.empty() || t.name.find_first_of("/\\") != std::string::npos)
        Fail(where, "'name' is missing or bad");
    const std::string kind = Text(j, "kind", "ground", where);
    if (kind != "ground" && kind != "bird") Fail(where, "'kind' must be ground or bird");
    t.bird = kind == "bird";
    t.wanderSpeed = Num(j, "wanderSpeed", 1.f, where);
    t.fleeSpeed = Num(j, "fleeSpeed", 4.f, where);
    if (t.wanderSpeed <= 0.f || t.fleeSpeed <= 0.f) Fail(where, "speeds must be above 0");
    t.wanderAniSpeedRatio = Num(j, "wanderAniSpeedRatio", 1.f, where);
    t.fleeAniSpeedRatio = Num(j, "fleeAniSpeedRatio", 1.f, where);
    t.flyspeedwithflyanispeed = Num(j, "flyspeedwithflyanispeed", 1.f, where);
    t.angleMovein = Num(j, "angleMovein", 40.f, where);
    t.mpf = static_cast<int>(Num(j, "mpf", 200.f, where));
    if (t.mpf <= 0 || t.mpf > 10000) Fail(where, "'mpf' must be in 1..10000");
    t.notHaveHitedAni = Flag(j, "notHaveHitedAni", where);
    t.notHaveIdleAni = Flag(j, "notHaveIdleAni", where);
    t.notHaveAttackAni = Flag(j, "notHaveAttackAni", where);
    for (const auto& [k, v] : Obj(j, "sounds").items()) {
        if (!v.is_string()) Fail(where, "sound '" + k + "' is not text");
        t.sounds[k] = v.get<std::string>();
    }
    t.animator = Text(j, "animator", t.bird ? "animators/bird" : "animators/ground_animal", where);
    for (const auto& [k, v] : Obj(j, "clips").items()) {
        Clip c;
        c.clip = Text(v, "clip", k, where);
        c.length = Num(v, "length", 1.f, where);
        if (c.length <= 0.f) Fail(where, "clip '" + k + "' must be longer than 0");
        t.clips[k] = c;
    }
    t.healthBarOffset = Vec(Obj(j, "healthBar"), "offset", t.healthBarOffset, where);
    const json& flight = Obj(j, "flight");
    t.flightHeight = Num(flight, "height", 10.f, where);
    t.angleRange = Num(flight, "angleRange", 30.f, where);
    t.minflyLength = Num(flight, "minflyLength", 8.f, where);
    t.maxflyLength = Num(flight, "maxflyLength", 16.f, where);
    const json& cols = Obj(j, "colliders");
    const json& body = Obj(cols, "body");
    t.bodyTag = Text(body, "tag", t.bird ? "Bird" : "Enemy", where);
    t.bodyRadius = Num(body, "radius", 0.5f, where);
    t.bodyHeight = Num(body, "height", 1.f, where);
    t.bodyCenter = Vec(body, "center", Vector3(0.f), where);
    const json& head = Obj(cols, "head");
    t.headRadius = Num(head, "radius", 0.f, where);
    t.headCenter = Vec(head, "center", Vector3(0.f), where);
    if (t.bodyRadius <= 0.f || t.bodyHeight <= 0.f || t.headRadius < 0.f)
        Fail(where, "collider sizes must be above 0");

    const json& model = Obj(j, "model");
    // Parts with a box size; the others (neck, legs, tail, crest) give a length and a thickness.
    auto part = [&](const char* key, ModelPart& p, bool boxed) {
        const json& m = Obj(model, key);
        const std::string at = where + " model." + key;
        if (boxed) p.size = Vec(m, "size", Vector3(0.f), at);
        p.color = Hex(m, at);
    };
    part("body", t.body, true);
    part("neck", t.neck, false);
    part("head", t.head, true);
    part("legs", t.legs, false);
    part("tail", t.tail, false);
    part("crest", t.crest, false);
    part("wings", t.wings, false);
    t.bodyY = Num(Obj(model, "body"), "y", t.body.size.y, where);
    t.headY = Num(Obj(model, "head"), "y", t.bodyY, where);
    t.headZ = Num(Obj(model, "head"), "z", t.body.size.z * 0.5f, where);
    t.neckLength = Num(Obj(model, "neck"), "length", 0.f, where);
    t.neck.size = Vector3(Num(Obj(model, "neck"), "thickness", 0.1f, where));
    t.legLength = Num(Obj(model, "legs"), "length", 0.5f, where);
    t.legs.size = Vector3(Num(Obj(model, "legs"), "thickness", 0.1f, where));
    t.tailLength = Num(Obj(model, "tail"), "length", 0.f, where);
    t.tail.size = Vector3(Num(Obj(model, "tail"), "thickness", 0.05f, where));
    t.crestKind = Text(Obj(model, "crest"), "kind", "", where);
    t.crestSize = Num(Obj(model, "crest"), "size", 0.f, where);
    t.wingSpan = Num(Obj(model, "wings"), "span", 0.f, where);
    t.wingChord = Num(Obj(model, "wings"), "chord", 0.f, where);
    return t;
}

namespace {

// A model part: an object with a box or capsule renderer where the renderer is built.
GameObject* Part(const char* name, Transform* parent, Vector3 localPos, Vector3 size, const Color& color,
                 bool round) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(localPos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh.kind = round ? MeshKind::Capsule : MeshKind::Box;
    r->mesh.size = size;
    r->mesh.segments = 8;  // small on screen: keep the triangle count low
    r->material.color = color;
    return go;
}

void BuildGroundModel(const AnimalTemplate& t, GameObject& root, AnimalPose& pose) {
    GameObject* model = GameObject::Create("Model", &root.transform());
    pose.model = &model->transform();
    Transform* m = &model->transform();
    const Vector3 b = t.body.size;
    Part("Body", m, Vector3(0.f, t.bodyY, 0.f), b, t.body.color, false);
    // Legs hang from pivots at the hips so that rotating a pivot swings the leg.
    const float hipY = t.legLength;
    const float dx = b.x * 0.35f, dz = b.z * 0.38f;
    const Vector3 hips[4] = {{-dx, hipY, dz}, {dx, hipY, dz}, {-dx, hipY, -dz}, {dx, hipY, -dz}};
    const char* legNames[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    for (int i = 0; i < 4; ++i) {
        GameObject* pivot = GameObject::Create(legNames[i], m);
        pivot->transform().SetLocalPosition(hips[i]);
        Part("Leg", &pivot->transform(), Vector3(0.f, -t.legLength * 0.5f, 0.f),
             Vector3(t.legs.size.x, t.legLength, t.legs.size.x), t.legs.color, true);
        pose.legs[i] = &pivot->transform();
    }
    // Neck and head on one pivot at the front of the back, so the head can nod.
    GameObject* headPivot = GameObject::Create("HeadPivot", m);
    headPivot->transform().SetLocalPosition(Vector3(0.f, t.bodyY + b.y * 0.3f, b.z * 0.45f));
    pose.headPivot = &headPivot->transform();
    Transform* hp = &headPivot->transform();
    const Vector3 headLocal = Vector3(0.f, t.headY, t.headZ) - headPivot->transform().localPosition();
    if (t.neckLength > 0.f) {
        GameObject* neck = Part("Neck", hp, headLocal * 0.5f,
                                Vector3(t.neck.size.x, t.neckLength, t.neck.size.x), t.neck.color, true);
        neck->transform().SetLocalEulerAngles(Vector3(40.f, 0.f, 0.f));
    }
    GameObject* head = Part("Head", hp, headLocal, t.head.size, t.head.color, false);
    if (!t.crestKind.empty() && t.crestSize > 0.f) {
        const float s = t.crestSize;
        const Vector3 top(0.f, t.head.size.y * 0.5f, -t.head.size.z * 0.2f);
        Transform* h = &head->transform();
        if (t.crestKind == "antlers" || t.crestKind == "palmate" || t.crestKind == "horns" ||
            t.crestKind == "ears") {
            const bool flat = t.crestKind == "palmate";
            const Vector3 sz =
                flat ? Vector3(s * 0.6f, s * 0.15f, s * 0.4f) : Vector3(s * 0.12f, s, s * 0.12f);
            for (int side = -1; side <= 1; side += 2) {
                GameObject* c =
                    Part(side < 0 ? "CrestL" : "CrestR", h,
                         top + Vector3(side * t.head.size.x * 0.35f, s * (flat ? 0.2f : 0.45f), 0.f), sz,
                         t.crest.color, !flat);
                c->transform().SetLocalEulerAngles(
                    Vector3(-15.f, 0.f, side * (t.crestKind == "ears" ? 10.f : 28.f)));
            }
        } else if (t.crestKind == "horn") {
            Part("Horn", h, Vector3(0.f, t.head.size.y * 0.45f, t.head.size.z * 0.35f),
                 Vector3(s * 0.25f, s, s * 0.25f), t.crest.color, true);
        } else if (t.crestKind == "tusks") {
            for (int side = -1; side <= 1; side += 2)
                Part(side < 0 ? "TuskL" : "TuskR", h,
                     Vector3(side * t.head.size.x * 0.4f, -t.head.size.y * 0.2f, t.head.size.z * 0.45f),
                     Vector3(0.04f, s, 0.04f), t.crest.color, true);
        } else if (t.crestKind == "mane") {
            Part("Mane", h, Vector3(0.f, 0.f, -t.head.size.z * 0.3f), Vector3(s, s, s * 0.6f), t.crest.color,
                 true);
        }
    }
    if (t.tailLength > 0.f) {
        GameObject* tailPivot = GameObject::Create("TailPivot", m);
        tailPivot->transform().SetLocalPosition(Vector3(0.f, t.bodyY + b.y * 0.3f, -b.z * 0.5f));
        GameObject* tail =
            Part("Tail", &tailPivot->transform(), Vector3(0.f, -t.tailLength * 0.3f, -t.tailLength * 0.4f),
                 Vector3(t.tail.size.x, t.tailLength, t.tail.size.x), t.tail.color, true);
        tail->transform().SetLocalEulerAngles(Vector3(-50.f, 0.f, 0.f));
        pose.tailPivot = &tailPivot->transform();
    }
    pose.size = std::max(b.z, 0.3f);
}

void BuildBirdModel(const AnimalTemplate& t, GameObject& root, AnimalPose& pose) {
    GameObject* model = GameObject::Create("Model", &root.transform());
    pose.model = &model->transform();
    pose.bird = true;
    Transform* m = &model->transform();
    const Vector3 b = t.body.size;
    Part("Body", m, Vector3(0.f), b, t.body.color, true);
    Part("Head", m, Vector3(0.f, b.y * 0.35f, b.z * 0.55f), t.head.size, t.head.color, true);
    for (int side = 0; side < 2; ++side) {
        const float sgn = side == 0 ? -1.f : 1.f;
        GameObject* pivot = GameObject::Create(side == 0 ? "WingL" : "WingR", m);
        pivot->transform().SetLocalPosition(Vector3(sgn * b.x * 0.4f, b.y * 0.2f, 0.f));
        Part("Wing", &pivot->transform(), Vector3(sgn * t.wingSpan * 0.25f, 0.f, 0.f),
             Vector3(t.wingSpan * 0.5f, 0.03f, std::max(t.wingChord, 0.1f)), t.wings.color, false);
        pose.wings[side] = &pivot->transform();
    }
    if (t.tailLength > 0.f)
        Part("Tail", m, Vector3(0.f, 0.f, -b.z * 0.5f - t.tailLength * 0.4f),
             Vector3(b.x * 0.8f, 0.03f, t.tailLength), t.wings.color, false);
    pose.size = std::max(b.z, 0.2f);
}

std::shared_ptr<AudioClip> Sound(const AnimalTemplate& t, const char* field) {
    auto it = t.sounds.find(field);
    if (it == t.sounds.end() || it->second.empty()) return nullptr;
    return Audio::LoadClip("Audio/" + it->second);
}

// A copy of the shared controller with this species' clip names and lengths.
std::shared_ptr<const AnimatorController> Patched(const AnimalTemplate& t,
                                                  const std::shared_ptr<const AnimatorController>& shared) {
    if (!shared) return nullptr;
    auto c = std::make_shared<AnimatorController>(*shared);
    for (const auto& [state, clip] : t.clips) {
        if (AnimatorState* s = c->FindState("Base Layer", state)) {
            s->clip = clip.clip;
            s->length = clip.length;
        }
    }
    return c;
}

}  // namespace

void BuildSpecies(const AnimalTemplate& t, std::shared_ptr<const AnimatorController> controller,
                  GameObject& root) {
    root.tag = t.bodyTag;
    auto* animator = root.AddComponent<Animator>(Patched(t, controller));
    (void)animator;
    auto* pose = root.AddComponent<AnimalPose>();
    game::MyBloodUI* blood = BuildHealthBar(root, t.healthBarOffset);

    if (t.bird) {
        BuildBirdModel(t, root, *pose);
        root.AddComponent<SphereCollider>(t.bodyRadius, t.bodyCenter);
        root.AddComponent<AudioSource>();
        auto* b = root.AddComponent<game::BirdBase>();
        b->wanderSpeed = t.wanderSpeed;
        b->fleeSpeed = t.fleeSpeed;
        b->flyspeedwithflyanispeed = t.flyspeedwithflyanispeed;
        b->angleMovein = t.angleMovein;
        b->mpf = t.mpf;
        b->flightHeight = t.flightHeight;
        b->angleRange = t.angleRange;
        b->minflyLength = t.minflyLength;
        b->maxflyLength = t.maxflyLength;
        b->randomRoar = Sound(t, "randomRoar");
        b->hitedSound = Sound(t, "hitedSound");
        b->deathSound = Sound(t, "deathSound");
        b->bloodUI = blood;
        return;
    }

    BuildGroundModel(t, root, *pose);
    root.AddComponent<CapsuleCollider>(t.bodyRadius, t.bodyHeight, t.bodyCenter);
    if (t.headRadius > 0.f) {
        GameObject* head = GameObject::Create("head", &root.transform());
        head->tag = t.bodyTag;
        head->transform().SetLocalPosition(t.headCenter);
        head->AddComponent<SphereCollider>(t.headRadius);
    }
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->radius = std::max(0.3f, std::min(t.bodyRadius, 1.0f));
    agent->height = t.bodyHeight;
    auto* steps = root.AddComponent<AudioSource>();
    auto* other = root.AddComponent<AudioSource>();
    auto* g = root.AddComponent<game::GroundAniBase>();
    g->notHaveHitedAni = t.notHaveHitedAni;
    g->notHaveIdleAni = t.notHaveIdleAni;
    g->notHaveAttackAni = t.notHaveAttackAni;
    g->footStepAudio = steps;
    g->otherAudio = other;
    g->randomRoar = Sound(t, "randomRoar");
    g->hitedSound = Sound(t, "hitedSound");
    g->deathSound = Sound(t, "deathSound");
    g->attackSound = Sound(t, "attackSound");
    g->footStepSound = Sound(t, "footStepSound");
    g->bloodUI = blood;
    g->wanderSpeed = t.wanderSpeed;
    g->fleeSpeed = t.fleeSpeed;
    g->wanderAniSpeedRatio = t.wanderAniSpeedRatio;
    g->fleeAniSpeedRatio = t.fleeAniSpeedRatio;
    g->angleMovein = t.angleMovein;
}

int RegisterAnimalTemplates() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Paths::AssetsPath()) / "templates";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("species templates: folder " + dir.string() + " is missing; no animals");
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
    int count = 0;
    for (const auto& f : files) {
        const std::string where = "templates/" + f.filename().string();
        try {
            auto text = Resources::LoadText(where);
            if (!text) Fail(where, "cannot be read");
            auto t = std::make_shared<AnimalTemplate>(AnimalTemplate::Parse(*text, where));
            auto& ctrl = controllers[t->animator];
            if (!ctrl) ctrl = AnimatorController::Load(t->animator);
            auto shared = ctrl;
            Resources::RegisterTemplate(t->ResourcePath(),
                                        [t, shared](GameObject& root) { BuildSpecies(*t, shared, root); });
            ++count;
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    return count;
}

}  // namespace content
