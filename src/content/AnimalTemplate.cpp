#include "content/AnimalTemplate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "animals/BirdBase.h"
#include "animals/GroundAniBase.h"
#include "animals/MyBloodUI.h"
#include "battle/WaveManager.h"
#include "content/AnimalPose.h"
#include "content/HealthBar.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/JsonReader.h"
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

namespace {

// Bounds on a species file's numbers: sizes and offsets in metres, speeds in metres a second.
constexpr float kMaxSize = 100.f;
constexpr float kMaxSpeed = 100.f;
constexpr float kMaxRatio = 100.f;
constexpr size_t kMaxEntries = 64;  // sounds, clips
const Color kGrey{128 / 255.f, 128 / 255.f, 128 / 255.f, 1.f};

}  // namespace

std::string AnimalTemplate::ResourcePath() const {
    return bird ? game::WaveManager::BirdTemplatePath(name) : game::WaveManager::GroundTemplatePath(name);
}

AnimalTemplate AnimalTemplate::Parse(const std::string& text, const std::string& where) {
    const JsonNode j = JsonDocument::Parse(text, where).Root();
    if (!j.IsObject()) j.Fail("expected an object");
    AnimalTemplate t;
    t.name = j.String("name");
    if (t.name.empty() || t.name.find_first_of("/\\") != std::string::npos)
        j.Fail("name", "\"" + t.name + "\" is not a plain name");
    t.bird = j.Enum<bool>("kind", {{"ground", false}, {"bird", true}}, false);
    t.wanderSpeed = j.Float("wanderSpeed", 0.01f, kMaxSpeed, 1.f);
    t.fleeSpeed = j.Float("fleeSpeed", 0.01f, kMaxSpeed, 4.f);
    t.wanderAniSpeedRatio = j.Float("wanderAniSpeedRatio", 0, kMaxRatio, 1.f);
    t.fleeAniSpeedRatio = j.Float("fleeAniSpeedRatio", 0, kMaxRatio, 1.f);
    t.flyspeedwithflyanispeed = j.Float("flyspeedwithflyanispeed", 0, kMaxRatio, 1.f);
    t.angleMovein = j.Float("angleMovein", 0, 180, 40.f);
    t.mpf = j.Int("mpf", 1, 10000, 200);
    t.notHaveHitedAni = j.Bool("notHaveHitedAni", false);
    t.notHaveIdleAni = j.Bool("notHaveIdleAni", false);
    t.notHaveAttackAni = j.Bool("notHaveAttackAni", false);
    for (const auto& [k, v] : j.ObjectOrEmpty("sounds").Members(kMaxEntries)) t.sounds[k] = v.AsString();
    t.animator = j.String("animator", t.bird ? "animators/bird" : "animators/ground_animal");
    // Clip lengths replace the controller's, so they keep the controller's bounds.
    for (const auto& [k, v] : j.ObjectOrEmpty("clips").Members(kMaxEntries)) {
        Clip c;
        c.clip = v.String("clip", k);
        c.length = v.Float("length", AnimatorBounds::minLength, AnimatorBounds::maxLength, 1.f);
        t.clips[k] = c;
    }
    t.healthBarOffset = j.ObjectOrEmpty("healthBar").Vec3("offset", -kMaxSize, kMaxSize, t.healthBarOffset);
    const JsonNode flight = j.ObjectOrEmpty("flight");
    t.flightHeight = flight.Float("height", 0, 1000, 10.f);
    t.angleRange = flight.Float("angleRange", 0, 180, 30.f);
    t.minflyLength = flight.Float("minflyLength", 0, 1000, 8.f);
    t.maxflyLength = flight.Float("maxflyLength", 0, 1000, 16.f);
    const JsonNode cols = j.ObjectOrEmpty("colliders");
    const JsonNode body = cols.ObjectOrEmpty("body");
    t.bodyTag = body.String("tag", t.bird ? "Bird" : "Enemy");
    t.bodyRadius = body.Float("radius", 0.01f, kMaxSize, 0.5f);
    t.bodyHeight = body.Float("height", 0.01f, kMaxSize, 1.f);
    t.bodyCenter = body.Vec3("center", -kMaxSize, kMaxSize, Vector3(0.f));
    const JsonNode head = cols.ObjectOrEmpty("head");
    t.headRadius = head.Float("radius", 0, kMaxSize, 0.f);
    t.headCenter = head.Vec3("center", -kMaxSize, kMaxSize, Vector3(0.f));

    const JsonNode model = j.ObjectOrEmpty("model");
    // Parts with a box size; the others (neck, legs, tail, crest) give a length and a thickness.
    auto part = [&](const char* key, ModelPart& p, bool boxed) {
        const JsonNode m = model.ObjectOrEmpty(key);
        if (boxed) p.size = m.Vec3("size", 0, kMaxSize, Vector3(0.f));
        p.color = m.Colour("color", kGrey);
    };
    part("body", t.body, true);
    part("neck", t.neck, false);
    part("head", t.head, true);
    part("legs", t.legs, false);
    part("tail", t.tail, false);
    part("crest", t.crest, false);
    part("wings", t.wings, false);
    const JsonNode bodyPart = model.ObjectOrEmpty("body"), headPart = model.ObjectOrEmpty("head");
    const JsonNode neck = model.ObjectOrEmpty("neck"), legs = model.ObjectOrEmpty("legs");
    const JsonNode tail = model.ObjectOrEmpty("tail"), crest = model.ObjectOrEmpty("crest");
    const JsonNode wings = model.ObjectOrEmpty("wings");
    t.bodyY = bodyPart.Float("y", -kMaxSize, kMaxSize, t.body.size.y);
    t.headY = headPart.Float("y", -kMaxSize, kMaxSize, t.bodyY);
    t.headZ = headPart.Float("z", -kMaxSize, kMaxSize, t.body.size.z * 0.5f);
    t.neckLength = neck.Float("length", 0, kMaxSize, 0.f);
    t.neck.size = Vector3(neck.Float("thickness", 0, kMaxSize, 0.1f));
    t.legLength = legs.Float("length", 0, kMaxSize, 0.5f);
    t.legs.size = Vector3(legs.Float("thickness", 0, kMaxSize, 0.1f));
    t.tailLength = tail.Float("length", 0, kMaxSize, 0.f);
    t.tail.size = Vector3(tail.Float("thickness", 0, kMaxSize, 0.05f));
    t.crestKind = crest.String("kind", "");
    t.crestSize = crest.Float("size", 0, kMaxSize, 0.f);
    t.wingSpan = wings.Float("span", 0, kMaxSize, 0.f);
    t.wingChord = wings.Float("chord", 0, kMaxSize, 0.f);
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

void BuildDisplayAnimal(const AnimalTemplate& t, std::shared_ptr<const AnimatorController> controller,
                        GameObject& root) {
    root.AddComponent<Animator>(Patched(t, controller));
    auto* pose = root.AddComponent<AnimalPose>();
    if (t.bird)
        BuildBirdModel(t, root, *pose);
    else
        BuildGroundModel(t, root, *pose);
}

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
            if (!text) throw GameError(where + ": cannot be read");
            auto t = std::make_shared<AnimalTemplate>(AnimalTemplate::Parse(*text, where));
            auto& ctrl = controllers[t->animator];
            if (!ctrl) ctrl = AnimatorController::Load(t->animator);
            auto shared = ctrl;
            Resources::RegisterTemplate(t->ResourcePath(),
                                        [t, shared](GameObject& root) { BuildSpecies(*t, shared, root); });
            Resources::RegisterTemplate(DisplayAnimalPath(t->name),
                                        [t, shared](GameObject& root) { BuildDisplayAnimal(*t, shared, root); });
            ++count;
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    return count;
}

}  // namespace content
