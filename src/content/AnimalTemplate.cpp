/*
 * Turns species data files into templates that can build animals on demand.
 * RegisterAnimalTemplates parses the .json files, pairs each species with an animator controller
 * shared by path and a model read on first use, and registers two builders, one for the living
 * animal and one for display. Both builders give the animal its own patched controller; the full
 * one also adds colliders, sounds and ground or bird behaviour. LoadSpeciesModels walks the list
 * that registration fills, so it must run afterwards. A bad data file costs only its own species,
 * and a bad model leaves the animal without a renderer.
 */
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
#include "content/BoneHitShapes.h"
#include "content/HealthBar.h"
#include "content/LazyModel.h"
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

#include "platform/model/Model.h"
#include "platform/render/ModelRenderer.h"

namespace content {

using namespace platform;

namespace {

// Bounds on a species file's numbers: sizes and offsets in metres, speeds in metres a second.
constexpr float kMaxSize = 100.f;
constexpr float kMaxSpeed = 100.f;
constexpr float kMaxRatio = 100.f;
constexpr size_t kMaxEntries = 64;  // sounds, clips

}  // namespace

std::string AnimalTemplate::ResourcePath() const {
    // The path comes from the wave manager's own functions, so the registered path and the one
    // built there for the same name can't drift apart.
    return bird ? game::WaveManager::BirdTemplatePath(name) : game::WaveManager::GroundTemplatePath(name);
}

// The order of reading matters in places: the name feeds the default model file, and the kind
// decides the default animator and body tag, so both are read before the fields that depend on
// them.
AnimalTemplate AnimalTemplate::Parse(const std::string& text, const std::string& where) {
    const JsonNode j = JsonDocument::Parse(text, where).Root();
    if (!j.IsObject()) j.Fail("expected an object");
    AnimalTemplate t;
    t.name = j.String("name");
    // The name becomes part of resource paths and of the default model path, where a slash or
    // backslash would lead into another folder.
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
        // An entry without "clip" uses its state's name, so the state "run" then plays the model's
        // clip "run".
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
    // A radius of 0, also the default, means no head collider: BuildSpecies creates one only for a
    // radius above 0.
    t.headRadius = head.Float("radius", 0, kMaxSize, 0.f);
    t.headCenter = head.Vec3("center", -kMaxSize, kMaxSize, Vector3(0.f));
    t.headBone = head.String("bone", "");
    // Every other entry is a shape on a bone ("spine", "neck", "hump" ...).
    for (const auto& [name, n] : cols.Members(kMaxEntries)) {
        // These two were read above with their own fields and defaults; without this skip they
        // would be added a second time as bone shapes.
        if (name == "body" || name == "head") continue;
        if (name.empty() || name.find_first_of("/\\") != std::string::npos)
            n.Fail("\"" + name + "\" is not a plain name");
        AnimalTemplate::BoneShape s;
        s.radius = n.Float("radius", 0, kMaxSize, 0.f);
        // A shape without a radius is dropped before its bone and end points are read, so mistakes
        // in those fields aren't reported for it.
        if (s.radius <= 0.f) continue;
        s.name = name;
        s.bone = n.String("bone", "");
        s.from = n.Vec3("from", -kMaxSize, kMaxSize, Vector3(0.f));
        // `to` defaults to the `from` just read, so an entry with only `from` becomes a ball: its
        // length is 0 and BuildSpecies gives the capsule a height of twice the radius.
        s.to = n.Vec3("to", -kMaxSize, kMaxSize, s.from);
        t.boneShapes.push_back(s);
    }

    t.modelFile = j.String("modelFile", "models/animals/" + t.name + ".glb");
    // The rfind call at position 0 is a "starts with" test. Two dots anywhere are refused, so
    // "models/../x.glb" fails although its start and ending fit. The size test keeps size() - 4
    // from wrapping round on a short string. The ending is case-sensitive, so ".GLB" is refused.
    const bool plain = t.modelFile.rfind("models/", 0) == 0 && t.modelFile.find("..") == std::string::npos &&
                       t.modelFile.size() > 4 && t.modelFile.compare(t.modelFile.size() - 4, 4, ".glb") == 0;
    if (!plain) j.Fail("modelFile", "\"" + t.modelFile + "\" is not a .glb file under models/");
    return t;
}

namespace {

std::shared_ptr<AudioClip> Sound(const AnimalTemplate& t, const char* field) {
    auto it = t.sounds.find(field);
    // A missing entry and an empty one both give null, which the builders store in the behaviour's
    // sound field as it is.
    if (it == t.sounds.end() || it->second.empty()) return nullptr;
    return Audio::LoadClip("Audio/" + it->second);
}

// A copy of the shared controller with this species' clip names and lengths.
std::shared_ptr<const AnimatorController> Patched(const AnimalTemplate& t,
                                                  const std::shared_ptr<const AnimatorController>& shared) {
    if (!shared) return nullptr;
    // Species that name the same animator share one loaded controller, so the changes go into a
    // copy; written in place, one species' clips would show up in the others.
    auto c = std::make_shared<AnimatorController>(*shared);
    for (const auto& [state, clip] : t.clips) {
        // A state name that the base layer doesn't have is passed over without a message, and the
        // states the species doesn't list keep the shared controller's clip and length.
        if (AnimatorState* s = c->FindState("Base Layer", state)) {
            s->clip = clip.clip;
            s->length = clip.length;
        }
    }
    return c;
}

// The species' model, checked for the clips its states play; null (with the error logged once)
// when the file is missing or broken.
std::shared_ptr<const Model> LoadModel(const AnimalTemplate& t) {
    try {
        auto m = Model::Load(t.modelFile);
        for (const auto& [state, clip] : t.clips)
            if (!m->FindClip(clip.clip))
                Log::Error(t.modelFile + ": no clip \"" + clip.clip + "\" for the state " + state);
        return m;
    } catch (const GameError& e) {
        Log::Error(std::string(e.what()) + " (species " + t.name + ")");
        return nullptr;
    }
}

}  // namespace

void BuildDisplayAnimal(const AnimalTemplate& t, std::shared_ptr<const AnimatorController> controller,
                        std::shared_ptr<const Model> model, GameObject& root) {
    root.AddComponent<Animator>(Patched(t, controller));
    // Without a model the animator is still added, so the object exists but draws nothing.
    if (model) root.AddComponent<ModelRenderer>()->model = std::move(model);
}

void BuildSpecies(const AnimalTemplate& t, std::shared_ptr<const AnimatorController> controller,
                  std::shared_ptr<const Model> model, GameObject& root) {
    root.tag = t.bodyTag;
    root.AddComponent<Animator>(Patched(t, controller));
    // The model sits on the root beside the animator, whose states it plays by clip name.
    if (model) root.AddComponent<ModelRenderer>()->model = std::move(model);
    game::MyBloodUI* blood = BuildHealthBar(root, t.healthBarOffset);

    if (t.bird) {
        // A bird gets a single sphere and one audio source, then the function returns. Its body
        // height, head and bone shapes are parsed but not used here, and it has no navigation
        // agent.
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

    root.AddComponent<CapsuleCollider>(t.bodyRadius, t.bodyHeight, t.bodyCenter);
    auto* follow = root.AddComponent<BoneHitShapes>();
    auto* drawn = root.GetComponent<ModelRenderer>();
    const Model* shape = drawn ? drawn->model.get() : nullptr;  // (the model moved into the renderer)
    // Finds a joint's index by name. An empty bone name or an absent model gives -1 quietly,
    // because the first is a valid choice and the second was already reported; only a name the
    // model lacks is logged.
    auto joint = [&](const std::string& bone) {
        if (bone.empty() || !shape) return -1;
        for (size_t i = 0; i < shape->joints.size(); ++i)
            if (shape->joints[i].name == bone) return static_cast<int>(i);
        Log::Error("species " + t.name + ": its model " + t.modelFile + " has no joint \"" + bone +
                   "\"; the hit shape stays in its rest place");
        return -1;
    };
    for (const AnimalTemplate::BoneShape& s : t.boneShapes) {
        GameObject* part = GameObject::Create(s.name, &root.transform());
        part->tag = t.bodyTag;
        // The capsule's height includes its two round ends, hence the added diameter. From (0,1,0)
        // to (0,1,2) with radius 0.25 the length is 2 and the height 2.5, which puts the centres
        // of the end caps on `from` and `to`.
        const float length = Distance(s.from, s.to);
        part->AddComponent<CapsuleCollider>(s.radius, length + 2.f * s.radius, Vector3(0.f));
        follow->shapes.push_back({Ref<Transform>(&part->transform()), joint(s.bone), s.from, s.to});
    }
    if (t.headRadius > 0.f) {
        GameObject* head = GameObject::Create("head", &root.transform());
        head->tag = t.bodyTag;
        head->AddComponent<SphereCollider>(t.headRadius);
        // The head is a single point, so the same centre is passed for both ends.
        follow->shapes.push_back(
            {Ref<Transform>(&head->transform()), joint(t.headBone), t.headCenter, t.headCenter});
    }
    // Called after the last shape is in the list, so this first placement covers the head as well
    // as the bone shapes.
    follow->Follow();
    auto* agent = root.AddComponent<NavMeshAgent>();
    // Keeps the agent's radius between 0.3 and 1.0 whatever the body's size: 0.1 becomes 0.3, 0.5
    // stays and 2.5 becomes 1.0. The collider keeps the full body radius.
    agent->radius = std::max(0.3f, std::min(t.bodyRadius, 1.0f));
    agent->height = t.bodyHeight;
    // Footsteps get a source of their own, so setting another sound's clip doesn't replace the
    // step clip.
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

namespace {
// The list is created on first use, which avoids any dependence on the order in which static
// objects are initialised.
std::vector<std::shared_ptr<LazyModel>>& SpeciesModels() {
    static std::vector<std::shared_ptr<LazyModel>> models;
    return models;
}
}  // namespace

void LoadSpeciesModels() {
    // The returned model is dropped; the call is made for the loading and for the errors LoadModel
    // logs.
    for (const auto& m : SpeciesModels()) m->Get();
}

int RegisterAnimalTemplates() {
    // Registering again starts a fresh list instead of doubling it. Builders registered earlier
    // hold their own shared pointers, so clearing doesn't take their models away.
    SpeciesModels().clear();
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Paths::AssetsPath()) / "templates";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("species templates: folder " + dir.string() + " is missing; no animals");
        return 0;
    }
    std::vector<fs::path> files;
    // If the folder can't be opened, the iterator starts at its end and the list stays empty. The
    // extension must match exactly, so ".JSON" is passed over.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the order of registration and of log messages
    // the same on every run.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
    int count = 0;
    for (const auto& f : files) {
        const std::string where = "templates/" + f.filename().string();
        try {
            auto text = Resources::LoadText(where);
            if (!text) throw GameError(where + ": cannot be read");
            auto t = std::make_shared<AnimalTemplate>(AnimalTemplate::Parse(*text, where));
            // `ctrl` refers to the map's slot, so storing the loaded controller there serves later
            // species with the same animator. If loading throws, the slot stays empty and the next
            // such species tries again.
            auto& ctrl = controllers[t->animator];
            if (!ctrl) ctrl = AnimatorController::Load(t->animator);
            // The builders run after this function's map is gone, so they capture a shared pointer
            // by value and not the reference.
            auto shared = ctrl;
            // Both builders hold this one object, so the living animal and its display version
            // share the model. Capturing `t` as a shared pointer keeps the template alive beyond
            // this loop.
            auto model = std::make_shared<LazyModel>([t] { return LoadModel(*t); });
            SpeciesModels().push_back(model);
            Resources::RegisterTemplate(t->ResourcePath(), [t, shared, model](GameObject& root) {
                BuildSpecies(*t, shared, model->Get(), root);
            });
            Resources::RegisterTemplate(DisplayAnimalPath(t->name), [t, shared, model](GameObject& root) {
                BuildDisplayAnimal(*t, shared, model->Get(), root);
            });
            // Counts species, not registered paths: three good files give 3 although six paths are
            // registered.
            ++count;
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    return count;
}

}  // namespace content
