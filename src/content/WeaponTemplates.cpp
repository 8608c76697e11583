/*
 * Turns the weapon tunings in a JSON file into scene templates whose builders assemble a weapon's
 * cameras, animator, script and model under a root object. RegisterWeaponTemplates reads and
 * checks the entire file first, then prepares a controller and a lazily read model for each
 * weapon. A template's builder captures what it needs by value, so it still works after the
 * tunings list is gone. The registered names and models sit in two shared containers that
 * registration empties and refills, so the lookup functions at the end find nothing before it has
 * run.
 */
#include "content/WeaponTemplates.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "battle/PlayerRole.h"
#include "content/HuntEffects.h"
#include "content/LazyModel.h"
#include "content/WeaponModels.h"
#include "data/WeaponType.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/Json.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "services/AudioType.h"
#include "weapons/CameraControl.h"
#include "weapons/EWeaponName.h"
#include "weapons/WeaponScript.h"

namespace content {

using namespace platform;
using nlohmann::json;

namespace {

constexpr const char* kFile = "weapons/weapons.json";

// The values here hold when neither the weapon's class nor the weapon sets the field. With aimFOV
// 30 here, 25 in the class and 20 in the weapon, the weapon ends up with 20.
struct WeaponTuning {
    std::string name;
    game::WeaponType type = game::WeaponType::Pistol;
    std::string animator;
    float defaultFov = 40, aimFOV = 30, fovSpeed = 15;
    float minXValue = -25, maxXValue = 30, recoverTime = 10;
    float gunCameraStartZ = -0.3f;
    float startPitch = 0;  // degrees below the horizon the view starts at
    bool weaponSway = true, aimFOVLerp = true, srCamera = false;
    int autoFireNum = 1;
    std::vector<Vector3> pellets;
    std::string modelFile;  // the first-person and display model
};

[[noreturn]] void Fail(const std::string& what) { throw GameError(std::string(kFile) + ": " + what); }

// Only an absent key yields the fallback. A key that is present but null does not count as absent:
// the conversion throws, and the failure names the field.
template <class T>
T Field(const json& j, const char* key, T fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    try {
        return j.at(key).get<T>();
    } catch (const std::exception&) {
        Fail(where + ": field '" + key + "' has the wrong type");
    }
}

// Overlays the keys present in `j` on `t`, passing each current value as the fallback, so it can
// run for the class and again for the weapon. The checks see the merged values after each pass, so
// a class must be valid before its weapons adjust it: a class with minXValue 35 and no maxXValue
// fails against the default 30, even if the weapon sets 40.
void Apply(const json& j, WeaponTuning& t, const std::string& where) {
    if (!j.is_object()) Fail(where + ": is not an object");
    t.animator = Field<std::string>(j, "animator", t.animator, where);
    t.defaultFov = Field<float>(j, "defaultFov", t.defaultFov, where);
    t.aimFOV = Field<float>(j, "aimFOV", t.aimFOV, where);
    t.fovSpeed = Field<float>(j, "fovSpeed", t.fovSpeed, where);
    t.minXValue = Field<float>(j, "minXValue", t.minXValue, where);
    t.maxXValue = Field<float>(j, "maxXValue", t.maxXValue, where);
    t.recoverTime = Field<float>(j, "recoverTime", t.recoverTime, where);
    t.gunCameraStartZ = Field<float>(j, "gunCameraStartZ", t.gunCameraStartZ, where);
    t.startPitch = Field<float>(j, "startPitch", t.startPitch, where);
    t.weaponSway = Field<bool>(j, "weaponSway", t.weaponSway, where);
    t.aimFOVLerp = Field<bool>(j, "aimFOVLerp", t.aimFOVLerp, where);
    t.srCamera = Field<bool>(j, "srCamera", t.srCamera, where);
    t.autoFireNum = Field<int>(j, "autoFireNum", t.autoFireNum, where);
    t.modelFile = Field<std::string>(j, "modelFile", t.modelFile, where);
    if (t.autoFireNum < 1 || t.autoFireNum > 50) Fail(where + ": autoFireNum must be 1 to 50");
    if (!(t.aimFOV > 1 && t.aimFOV < 179) || !(t.defaultFov > 1 && t.defaultFov < 179))
        Fail(where + ": fields of view must lie between 1 and 179 degrees");
    if (!(t.minXValue <= t.maxXValue)) Fail(where + ": minXValue is above maxXValue");
    // startPitch defaults to 0, so a range that excludes 0 needs its own startPitch: minXValue 5
    // with none given fails here.
    if (!(t.startPitch >= t.minXValue && t.startPitch <= t.maxXValue))
        Fail(where + ": startPitch lies outside minXValue to maxXValue");
    if (j.contains("pellets")) {
        const json& p = j.at("pellets");
        if (!p.is_array() || p.size() > 16) Fail(where + ": pellets must be a list of at most 16 points");
        // A later list replaces the earlier one instead of adding to it: 8 points in the class and
        // 5 in the weapon leave 5, and an empty list in the weapon leaves none.
        t.pellets.clear();
        for (const json& q : p) {
            if (!q.is_array() || q.size() != 3 || !q[0].is_number() || !q[1].is_number() || !q[2].is_number())
                Fail(where + ": a pellet point is not [x, y, z]");
            t.pellets.emplace_back(q[0].get<float>(), q[1].get<float>(), q[2].get<float>());
        }
    }
}

// Any fault throws, so one bad weapon entry rejects the whole file and no partial list is
// returned. The JSON library keeps object keys sorted, so weapons come out in name order, not file
// order.
std::vector<WeaponTuning> ReadTunings() {
    auto text = Resources::LoadText(kFile);
    if (!text) Fail("cannot be read");
    Json::Failure syntax;
    const auto parsed = Json::Parse(*text, &syntax);
    if (!parsed) Fail(syntax.Where() + ": not valid JSON: " + syntax.problem);
    const json& j = *parsed;
    if (!j.is_object()) Fail("is not a JSON object");
    if (!j.contains("classes") || !j.contains("weapons")) Fail("needs 'classes' and 'weapons'");
    std::vector<WeaponTuning> out;
    for (const auto& [name, w] : j.at("weapons").items()) {
        const std::string where = "weapon " + name;
        if (!w.is_object()) Fail(where + ": is not an object");
        const std::string type = Field<std::string>(w, "type", "", where);
        auto wt = game::ParseWeaponType(type);
        if (!wt) Fail(where + ": unknown type '" + type + "'");
        WeaponTuning t;
        t.name = name;
        t.type = *wt;
        if (!j.at("classes").contains(type)) Fail(where + ": no class '" + type + "'");
        // The class must be applied before the weapon, or its shared values would overwrite the
        // weapon's own.
        Apply(j.at("classes").at(type), t, "class " + type);
        Apply(w, t, where);
        if (t.animator.empty()) Fail(where + ": no animator");
        // Filled in before the path check, so a path made from the weapon's name has to pass it as
        // well.
        if (t.modelFile.empty()) t.modelFile = "models/weapons/" + name + ".glb";
        // rfind with position 0 tests the prefix alone. "models/a.glb" passes, while
        // "models/../a.glb" and "models/a.obj" do not. The size test comes before the subtraction
        // so that size() - 4 cannot wrap around.
        const bool plain = t.modelFile.rfind("models/", 0) == 0 &&
                           t.modelFile.find("..") == std::string::npos && t.modelFile.size() > 4 &&
                           t.modelFile.compare(t.modelFile.size() - 4, 4, ".glb") == 0;
        if (!plain) Fail(where + ": modelFile \"" + t.modelFile + "\" is not a .glb file under models/");
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

// The pointers are shared with the template builders, so clearing this map does not destroy a
// model that a registered builder still holds.
std::map<std::string, std::shared_ptr<LazyModel>>& Models() {
    static std::map<std::string, std::shared_ptr<LazyModel>> models;
    return models;
}

// The weapon's model; null (with the error logged, naming the file) when it is missing or broken.
std::shared_ptr<const Model> LoadModel(const WeaponTuning& t) {
    try {
        return Model::Load(t.modelFile);
    } catch (const GameError& e) {
        Log::Error(std::string(e.what()) + " (weapon " + t.name + ")");
        return nullptr;
    }
}

// The weapon's state machine, with the aiming sound only where the weapon has one.
std::shared_ptr<const AnimatorController> ControllerFor(
    const WeaponTuning& t, std::map<std::string, std::shared_ptr<AnimatorController>>& cache) {
    // The first weapon with a given animator finds an empty entry and loads it; later ones reuse
    // it. If the load throws, the entry stays empty and the next weapon tries again.
    auto& base = cache[t.animator];
    if (!base) base = AnimatorController::Load(t.animator);
    // The sound event depends on the weapon's name, so it is added to a copy; the cached
    // controller also serves other weapons with the same animator.
    auto c = std::make_shared<AnimatorController>(*base);
    if (game::ParseAudioType(t.name + "_瞄准"))
        if (AnimatorState* aim = c->FindState("Base Layer", "Aim"))
            aim->events.push_back({0.1f, "PlayWeaponAudioSource(3)"});
    return c;
}

Camera* AddCamera(Transform& parent, const char* name, float fov, bool on) {
    GameObject* go = GameObject::Create(name, &parent);
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = fov;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 600.f;
    cam->cullingMask = ~(1 << 8);  // layer 8 holds the menu's display models
    cam->depth = -1;               // under the scene camera until that one is switched off
    cam->SetEnabled(on);
    return cam;
}

// Runs each time the template is built. The order matters: the cameras come first because the
// script and the final overlay call take them, and the model comes before the flash, red point and
// pellets because those hang on its anchors.
void BuildWeapon(const WeaponTuning& t, std::shared_ptr<const AnimatorController> controller,
                 std::shared_ptr<const Model> model, GameObject& root) {
    const int type = static_cast<int>(t.type);
    auto* control = root.AddComponent<game::CameraControl>();
    control->SetEnabled(false);  // the game manager switches it on when the battle starts
    control->minXValue = t.minXValue;
    control->maxXValue = t.maxXValue;
    control->recoverTime = t.recoverTime;
    control->referenceFov = t.defaultFov;

    GameObject* arms = GameObject::Create("Arms", &root.transform());
    control->arms = arms;
    // The hunter stands raised above the ground: the view starts tilted down to where the animals are.
    arms->transform().SetLocalEulerAngles({t.startPitch, 0, 0});
    Camera* gun = AddCamera(arms->transform(), "GunCamera", t.defaultFov, true);
    gun->transform().SetLocalPosition({0, 0, t.gunCameraStartZ});
    Camera* view = AddCamera(arms->transform(), "ViewCamera", t.defaultFov, false);
    // Null unless the weapon sets srCamera, and handed on as null to the script and to
    // ShowOverTheView.
    Camera* sr = t.srCamera ? AddCamera(arms->transform(), "SRCamera", 54.f, false) : nullptr;

    GameObject* holder = GameObject::Create("Weapon", &arms->transform());
    // The controller was passed by value, so moving it leaves the template's own pointer intact
    // for the next build.
    auto* animator = holder->AddComponent<Animator>(std::move(controller));
    (void)animator;
    auto* ws = holder->AddComponent<game::WeaponScript>();
    ws->gunCamera = gun;
    ws->maincamera = view;
    ws->SRCamera = sr;
    ws->defaultFov = t.defaultFov;
    ws->aimFOV = t.aimFOV;
    ws->fovSpeed = t.fovSpeed;
    ws->aimFOVLerp = t.aimFOVLerp;
    ws->weaponSway = t.weaponSway;
    ws->autoFireNum = t.autoFireNum;
    // Looked up at build time, so the bullet template has to be registered before a weapon is
    // built, not before the weapon templates are registered. When it is missing, the weapon is
    // still built after the error is logged.
    ws->item_bullet = Resources::Load(kBulletTemplate);
    if (!ws->item_bullet) Log::Error("weapon " + t.name + ": no bullet template '" + kBulletTemplate + "'");

    WeaponModelAnchors a = BuildWeaponModel(*holder, type, std::move(model));
    // Without a muzzle anchor the flash, the spawn point and the pellets all hang on the holder
    // instead.
    GameObject* muzzle = a.muzzle ? a.muzzle : holder;
    ws->fireParticle = &BuildMuzzleFlash(*muzzle);
    GameObject* sight = a.sight ? a.sight : holder;
    GameObject* red = GameObject::Create("redpoint", &sight->transform());
    ws->redpoint = &red->transform();
    ws->bulletSpawnPoint = &muzzle->transform();
    // Points are in the muzzle's local space, so the pattern turns with the weapon: [0.1, 0, 0]
    // lies 0.1 along the muzzle's own x axis.
    for (size_t i = 0; i < t.pellets.size(); ++i) {
        GameObject* p = GameObject::Create("Pellet_" + std::to_string(i), &muzzle->transform());
        p->transform().SetLocalPosition(t.pellets[i]);
        ws->shotGunBulletPosList.emplace_back(&p->transform());
    }

    auto* role = holder->AddComponent<game::PlayerRole>();
    GameObject* hand = GameObject::Create("Hand", &arms->transform());
    hand->transform().SetLocalPosition({-0.3f, -0.25f, 0.5f});
    role->hand = &hand->transform();

    ShowOverTheView(*a.model, {gun, view, sr});
    AddSightOverlay(root, type);
}

}  // namespace

// Both containers are emptied before reading, so after a failed read the names and models are
// empty too, in line with the returned 0.
int RegisterWeaponTemplates() {
    Names().clear();
    Models().clear();
    std::vector<WeaponTuning> tunings;
    try {
        tunings = ReadTunings();
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return 0;
    }
    auto cache = std::make_shared<std::map<std::string, std::shared_ptr<AnimatorController>>>();
    int count = 0;
    for (const WeaponTuning& t : tunings) {
        std::shared_ptr<const AnimatorController> controller;
        // Unlike a fault in the JSON, a controller that fails to load costs only its own weapon:
        // with 5 tunings and one such failure, 4 are registered and 4 is returned.
        try {
            controller = ControllerFor(t, *cache);
        } catch (const std::exception& e) {
            Log::Error(std::string("weapon ") + t.name + ": " + e.what());
            continue;
        }
        // Captures a copy of `t`, because the read happens later, when the tunings list no longer
        // exists.
        auto model = std::make_shared<LazyModel>([t] { return LoadModel(t); });
        Models()[t.name] = model;
        // Get() is called inside the builder, not here, so registering reads no model file. The
        // builder and WeaponModel share one LazyModel.
        Resources::RegisterTemplate("Prefabs/Weapons/" + t.name, [t, controller, model](GameObject& root) {
            BuildWeapon(t, controller, model->Get(), root);
        });
        Names().push_back(t.name);
        ++count;
    }
    return count;
}

std::vector<std::string> WeaponTemplateNames() { return Names(); }

std::shared_ptr<const Model> WeaponModel(const std::string& name) {
    // find() rather than [], which would insert a null entry for an unknown name that
    // LoadWeaponModels would then dereference.
    auto it = Models().find(name);
    return it == Models().end() ? nullptr : it->second->Get();
}

void LoadWeaponModels() {
    // The results are dropped; the calls matter for the reading and logging they trigger.
    for (const auto& [name, model] : Models()) model->Get();
}

}  // namespace content
