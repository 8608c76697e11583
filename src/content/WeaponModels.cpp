#include "content/WeaponModels.h"

#include <string_view>

#include "content/WeaponPose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace content {

using namespace platform;

namespace {

// Model space: the line of sight runs along +z through x = 0, y = 0; the bore sits a little below
// it. Sizes are metres, seen from about half a metre away.
struct Look {
    Color metal{0.16f, 0.16f, 0.17f, 1};      // receiver, barrel
    Color furniture{0.42f, 0.25f, 0.12f, 1};  // stock, grip, forend
    Color accent{0.55f, 0.56f, 0.58f, 1};     // small bright parts: bolt, rings, trigger
    float length = 1.0f;                      // scales the barrel
    float bulk = 1.0f;                        // scales the cross-section
    int extra = 0;                            // variant feature (see each builder)
};

constexpr Color kWalnut{0.42f, 0.24f, 0.11f, 1};
constexpr Color kOak{0.60f, 0.40f, 0.20f, 1};
constexpr Color kBlack{0.10f, 0.10f, 0.11f, 1};
constexpr Color kGunmetal{0.20f, 0.21f, 0.23f, 1};
constexpr Color kSteel{0.62f, 0.63f, 0.66f, 1};
constexpr Color kOlive{0.32f, 0.36f, 0.20f, 1};
constexpr Color kTan{0.66f, 0.55f, 0.38f, 1};
constexpr Color kCamo{0.27f, 0.33f, 0.22f, 1};
constexpr Color kBrass{0.78f, 0.62f, 0.28f, 1};
constexpr Color kGlass{0.55f, 0.80f, 0.85f, 0.16f};

// Variants by prefab name: the same class, told apart by finish and proportions.
Look LookFor(int type, std::string_view prefab) {
    Look l;
    auto is = [&](std::string_view n) { return prefab == n; };
    switch (type) {
        case 0:  // pistols
            l.furniture = kBlack;
            if (is("Pistol02")) l = {kGunmetal, kWalnut, kSteel, 1.0f, 1.0f, 1};
            if (is("Pistol03")) l = {kSteel, kBlack, kGunmetal, 1.35f, 1.1f, 1};
            if (is("Pistol04")) l = {kSteel, kBlack, kBrass, 1.1f, 1.25f, 0};
            break;
        case 1:  // shotguns
            l.furniture = kWalnut;
            if (is("ShotGun02")) l = {kBlack, kOlive, kGunmetal, 1.0f, 1.0f, 0};
            if (is("ShotGun03")) l = {kGunmetal, kOak, kSteel, 0.95f, 1.0f, 1};
            if (is("ShotGun04")) l = {kGunmetal, kCamo, kBrass, 1.15f, 1.1f, 0};
            if (is("ShotGun05")) l = {kBlack, kBlack, kSteel, 1.05f, 1.1f, 2};
            break;
        case 2:  // sub-machine guns
            l.furniture = kBlack;
            if (is("SMG02")) l = {kGunmetal, kTan, kSteel, 1.1f, 1.0f, 0};
            if (is("SMG03")) l = {kBlack, kOlive, kSteel, 1.0f, 1.1f, 1};
            if (is("SMG04")) l = {kGunmetal, kBlack, kBrass, 1.2f, 1.15f, 1};
            break;
        default:  // sniper rifles
            if (is("SR02")) l = {kBlack, kOlive, kSteel, 1.05f, 1.0f, 0};
            if (is("SR03")) l = {kGunmetal, kTan, kSteel, 1.1f, 1.0f, 0};
            if (is("SR04")) l = {kBlack, kBlack, kGunmetal, 1.1f, 1.05f, 1};
            if (is("SR05")) l = {kGunmetal, kOak, kSteel, 1.15f, 1.05f, 1};
            if (is("SR06")) l = {kBlack, kCamo, kSteel, 1.2f, 1.1f, 1};
            if (is("SR07")) l = {kBlack, kWalnut, kBrass, 1.3f, 1.15f, 2};
            break;
    }
    return l;
}

// Where a built model's working parts go, in model space.
struct Shape {
    float muzzleZ = 0;  // the barrel's end
    float bore = 0;     // height of the bore under the line of sight
    float sightZ = 0;   // the sight's pane (or the scope's middle)
};

class Parts {
public:
    explicit Parts(Transform& root) : root_(root) {}

    GameObject* Add(const char* name, MeshKind kind, Vector3 size, Vector3 pos, Color c,
                    Vector3 euler = {0, 0, 0}) {
        GameObject* go = GameObject::Create(name, &root_);
        go->transform().SetLocalPosition(pos);
        go->transform().SetLocalEulerAngles(euler);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh.kind = kind;
        r->mesh.size = size;
        r->mesh.segments = kind == MeshKind::Box ? 1 : 14;
        r->material.color = c;
        r->material.transparent = c.a < 1.0f;
        r->castShadows = false;  // a first-person model would only shadow the camera's own view
        r->receiveShadows = false;
        return go;
    }
    // A cylinder lying along z (barrels, tubes): diameter d, length len, centred at pos.
    GameObject* Tube(const char* name, float d, float len, Vector3 pos, Color c) {
        return Add(name, MeshKind::Cylinder, {d, len, d}, pos, c, {90, 0, 0});
    }
    GameObject* Box(const char* name, Vector3 size, Vector3 pos, Color c, Vector3 euler = {0, 0, 0}) {
        return Add(name, MeshKind::Box, size, pos, c, euler);
    }

private:
    Transform& root_;
};

// An open reflex sight whose pane is centred on the line of sight at z: a mount up from `floor`,
// a dark frame and a faint tinted pane. Returns the pane's z (the red dot's place).
float ReflexSight(Parts& p, float z, float floor, const Look& l) {
    const float w = 0.032f, h = 0.026f, bar = 0.0025f;
    const float mount = -h * 0.5f - 0.003f;
    if (mount > floor)
        p.Box("SightMount", {0.014f, mount - floor, 0.03f}, {0, (mount + floor) * 0.5f, z}, l.metal);
    p.Box("SightBase", {w + bar, 0.004f, 0.03f}, {0, mount, z}, kBlack);
    p.Box("SightFrameL", {bar, h, 0.008f}, {-w * 0.5f, 0, z + 0.01f}, kBlack);
    p.Box("SightFrameR", {bar, h, 0.008f}, {w * 0.5f, 0, z + 0.01f}, kBlack);
    p.Box("SightFrameTop", {w + bar, bar, 0.008f}, {0, h * 0.5f, z + 0.01f}, kBlack);
    p.Add("SightPane", MeshKind::Quad, {w, h, 0}, {0, 0, z + 0.01f}, kGlass);
    return z + 0.01f;
}

// Pistol: slide, frame and a raked grip; a revolver (extra 1) has a drum and a round barrel.
Shape BuildPistol(Parts& p, const Look& l) {
    const float b = l.bulk, len = 0.17f * l.length;
    const float top = -0.034f;  // top of the slide, under the reflex sight
    if (l.extra == 1) {
        p.Tube("Barrel", 0.018f * b, len, {0, top - 0.012f * b, 0.02f + len * 0.5f}, l.metal);
        p.Box("Rib", {0.008f, 0.006f, len}, {0, top - 0.002f, 0.02f + len * 0.5f}, l.metal);
        p.Tube("Drum", 0.04f * b, 0.045f, {0, top - 0.024f * b, -0.005f}, l.accent);
        p.Box("Frame", {0.024f * b, 0.03f * b, 0.09f}, {0, top - 0.03f * b, -0.03f}, l.metal);
        p.Box("Hammer", {0.008f, 0.016f, 0.012f}, {0, top - 0.008f, -0.065f}, l.metal, {-25, 0, 0});
    } else {
        p.Box("Slide", {0.03f * b, 0.032f * b, len}, {0, top - 0.016f * b, len * 0.5f - 0.06f}, l.metal);
        p.Box("Frame", {0.027f * b, 0.022f * b, len * 0.85f}, {0, top - 0.042f * b, len * 0.42f - 0.06f},
              l.furniture);
        p.Tube("MuzzleCrown", 0.012f * b, 0.006f, {0, top - 0.02f * b, len - 0.057f}, kBlack);
        for (int i = 0; i < 4; ++i)  // slide serrations
            p.Box("Serration", {0.031f * b, 0.026f * b, 0.003f}, {0, top - 0.016f * b, -0.05f + 0.008f * i},
                  kBlack);
    }
    p.Box("Grip", {0.028f * b, 0.1f, 0.042f}, {0, top - 0.09f * b, -0.055f}, l.furniture, {-14, 0, 0});
    p.Box("TriggerGuard", {0.006f, 0.006f, 0.045f}, {0, top - 0.075f * b, -0.0f}, l.metal);
    p.Box("Trigger", {0.005f, 0.018f, 0.005f}, {0, top - 0.062f * b, -0.01f}, l.accent, {12, 0, 0});
    float sight = ReflexSight(p, -0.02f, top, l);
    float muzzle = l.extra == 1 ? 0.02f + len : len - 0.057f;
    return {muzzle, top - 0.018f * b, sight};
}

// Pump shotgun: long barrel over a magazine tube with a ribbed pump; a side-by-side (extra 1)
// has two barrels and a fixed forend; extra 2 a longer tube and a ghost-ring rail.
Shape BuildShotgun(Parts& p, const Look& l) {
    const float b = l.bulk, len = 0.56f * l.length;
    const float bore = -0.075f;  // the sight rides on a riser, so the aimed gun sits low
    if (l.extra == 1) {
        p.Tube("BarrelL", 0.024f * b, len, {-0.013f * b, bore, len * 0.5f}, l.metal);
        p.Tube("BarrelR", 0.024f * b, len, {0.013f * b, bore, len * 0.5f}, l.metal);
        p.Box("Forend", {0.05f * b, 0.03f, 0.2f}, {0, bore - 0.022f, 0.12f}, l.furniture);
    } else {
        p.Tube("Barrel", 0.024f * b, len, {0, bore, len * 0.5f}, l.metal);
        float tube = len * (l.extra == 2 ? 0.92f : 0.72f);
        p.Tube("MagazineTube", 0.02f * b, tube, {0, bore - 0.026f * b, tube * 0.5f}, l.metal);
        p.Tube("Pump", 0.042f * b, 0.13f, {0, bore - 0.026f * b, 0.18f}, l.furniture);
        for (int i = 0; i < 4; ++i)
            p.Tube("PumpRib", 0.045f * b, 0.008f, {0, bore - 0.026f * b, 0.13f + 0.03f * i}, kBlack);
        p.Tube("TubeCap", 0.024f * b, 0.012f, {0, bore - 0.026f * b, tube}, l.accent);
    }
    p.Box("Rib", {0.006f, 0.005f, len * 0.95f}, {0, bore + 0.014f * b, len * 0.48f}, l.metal);
    p.Add("Bead", MeshKind::Sphere, {0.008f, 0.008f, 0.008f}, {0, bore + 0.019f * b, len - 0.005f}, kBrass);
    p.Box("Receiver", {0.046f * b, 0.066f * b, 0.17f}, {0, bore - 0.012f * b, -0.07f}, l.metal);
    p.Box("EjectionPort", {0.002f, 0.02f, 0.06f}, {0.024f * b, bore, -0.06f}, kBlack);
    p.Box("TriggerGuard", {0.01f, 0.008f, 0.06f}, {0, bore - 0.06f * b, -0.09f}, l.metal);
    p.Box("Stock", {0.044f * b, 0.07f, 0.3f}, {0, bore - 0.05f, -0.29f}, l.furniture, {8, 0, 0});
    p.Box("Grip", {0.036f * b, 0.05f, 0.06f}, {0, bore - 0.06f, -0.16f}, l.furniture, {-20, 0, 0});
    p.Box("ButtPad", {0.046f * b, 0.09f, 0.02f}, {0, bore - 0.075f, -0.44f}, kBlack, {8, 0, 0});
    float sight = ReflexSight(p, -0.07f, bore + 0.022f * b, l);
    return {len, bore, sight};
}

// SMG: a boxy receiver, a shrouded short barrel, a long straight magazine, a pistol grip and a
// wire stock; extra 1 adds a fore-grip and a suppressor.
Shape BuildSmg(Parts& p, const Look& l) {
    const float b = l.bulk, len = 0.12f * l.length;
    const float bore = -0.08f;
    p.Box("Receiver", {0.044f * b, 0.06f * b, 0.25f}, {0, bore - 0.004f, -0.02f}, l.metal);
    p.Box("Rail", {0.02f, 0.008f, 0.22f}, {0, bore + 0.03f * b, -0.02f}, kBlack);
    p.Tube("Shroud", 0.034f * b, len, {0, bore, 0.105f + len * 0.5f}, l.furniture);
    for (int i = 0; i < 3; ++i)
        p.Tube("ShroudRing", 0.037f * b, 0.006f, {0, bore, 0.12f + len * (0.2f + 0.3f * i)}, kBlack);
    float muzzle = 0.105f + len;
    if (l.extra == 1) {
        p.Tube("Suppressor", 0.03f * b, 0.12f, {0, bore, muzzle + 0.06f}, kBlack);
        muzzle += 0.12f;
        p.Box("ForeGrip", {0.026f, 0.07f, 0.03f}, {0, bore - 0.07f, 0.1f}, l.furniture);
    } else {
        p.Tube("Barrel", 0.014f, 0.03f, {0, bore, muzzle + 0.015f}, l.metal);
        muzzle += 0.03f;
    }
    // The magazine: long, straight and slightly raked forward, plainly hanging below.
    p.Box("Magazine", {0.026f * b, 0.14f, 0.036f}, {0, bore - 0.09f, 0.04f},
          l.accent.r > 0.7f ? kBrass : kSteel, {8, 0, 0});
    p.Box("MagazineBase", {0.03f * b, 0.012f, 0.042f}, {0, bore - 0.16f, 0.03f}, kBlack, {8, 0, 0});
    p.Box("Grip", {0.03f * b, 0.1f, 0.04f}, {0, bore - 0.075f, -0.1f}, l.furniture, {-12, 0, 0});
    p.Box("TriggerGuard", {0.008f, 0.008f, 0.05f}, {0, bore - 0.045f, -0.06f}, l.metal);
    p.Box("StockTop", {0.01f, 0.01f, 0.2f}, {0.016f, bore + 0.005f, -0.24f}, l.metal);
    p.Box("StockBottom", {0.01f, 0.01f, 0.2f}, {-0.016f, bore - 0.04f, -0.24f}, l.metal);
    p.Box("StockPad", {0.044f, 0.08f, 0.012f}, {0, bore - 0.018f, -0.34f}, kBlack);
    p.Box("ChargingHandle", {0.012f, 0.01f, 0.02f}, {-0.026f * b, bore + 0.01f, 0.06f}, l.accent);
    float sight = ReflexSight(p, -0.06f, bore + 0.034f * b, l);
    return {muzzle, bore, sight};
}

// Sniper rifle: a long slim barrel, bolt, stock and, unmistakably, a long scope with a wide
// objective bell and turrets. extra 1 adds a bipod, extra 2 a muzzle brake and brass accents.
Shape BuildSniper(Parts& p, const Look& l) {
    const float b = l.bulk, len = 0.62f * l.length;
    const float bore = -0.07f;
    // Scope: its axis is the line of sight.
    p.Tube("ScopeTube", 0.034f * b, 0.3f, {0, 0, 0.02f}, kBlack);
    p.Tube("ScopeBell", 0.056f * b, 0.09f, {0, 0, 0.2f}, kBlack);
    p.Add("ScopeBellTaper", MeshKind::Cone, {0.056f * b, 0.08f, 0.056f * b}, {0, 0, 0.13f}, kBlack,
          {-90, 0, 0});
    p.Tube("ScopeLensFront", 0.05f * b, 0.004f, {0, 0, 0.246f}, {0.15f, 0.3f, 0.45f, 1});
    p.Tube("ScopeEyepiece", 0.046f * b, 0.07f, {0, 0, -0.14f}, kBlack);
    p.Add("ScopeEyeTaper", MeshKind::Cone, {0.046f * b, 0.06f, 0.046f * b}, {0, 0, -0.09f}, kBlack,
          {90, 0, 0});
    p.Add("TurretTop", MeshKind::Cylinder, {0.024f, 0.024f, 0.024f}, {0, 0.027f * b, 0.0f}, l.accent);
    p.Add("TurretSide", MeshKind::Cylinder, {0.022f, 0.022f, 0.022f}, {0.027f * b, 0, 0.0f}, l.accent,
          {0, 0, 90});
    p.Tube("RingFront", 0.04f * b, 0.014f, {0, 0, 0.08f}, l.metal);
    p.Tube("RingRear", 0.04f * b, 0.014f, {0, 0, -0.05f}, l.metal);
    p.Box("MountFront", {0.016f, 0.05f, 0.014f}, {0, -0.04f, 0.08f}, l.metal);
    p.Box("MountRear", {0.016f, 0.05f, 0.014f}, {0, -0.04f, -0.05f}, l.metal);
    // Rifle.
    p.Tube("Barrel", 0.02f * b, len, {0, bore, 0.1f + len * 0.5f}, l.metal);
    p.Box("Receiver", {0.04f * b, 0.045f * b, 0.26f}, {0, bore - 0.002f, -0.01f}, l.metal);
    p.Add("BoltHandle", MeshKind::Cylinder, {0.008f, 0.06f, 0.008f}, {0.045f, bore - 0.005f, -0.09f},
          l.accent, {0, 0, 70});
    p.Add("BoltKnob", MeshKind::Sphere, {0.018f, 0.018f, 0.018f}, {0.072f, bore - 0.016f, -0.09f}, l.accent);
    p.Box("Forend", {0.048f * b, 0.05f, 0.34f}, {0, bore - 0.03f, 0.17f}, l.furniture);
    p.Box("Stock", {0.046f * b, 0.09f, 0.34f}, {0, bore - 0.05f, -0.3f}, l.furniture, {6, 0, 0});
    p.Box("CheekRest", {0.04f * b, 0.02f, 0.16f}, {0, bore + 0.01f, -0.3f}, l.furniture);
    p.Box("Grip", {0.034f, 0.06f, 0.05f}, {0, bore - 0.07f, -0.15f}, l.furniture, {-18, 0, 0});
    p.Box("Magazine", {0.03f, 0.04f, 0.07f}, {0, bore - 0.055f, 0.0f}, kBlack);
    p.Box("ButtPad", {0.048f * b, 0.11f, 0.02f}, {0, bore - 0.068f, -0.47f}, kBlack, {6, 0, 0});
    float muzzle = 0.1f + len;
    if (l.extra == 2) {
        p.Tube("MuzzleBrake", 0.032f * b, 0.06f, {0, bore, muzzle + 0.03f}, kBrass);
        muzzle += 0.06f;
    }
    if (l.extra >= 1) {
        p.Box("BipodL", {0.008f, 0.16f, 0.008f}, {-0.02f, bore - 0.1f, 0.34f}, kBlack, {-20, 0, 12});
        p.Box("BipodR", {0.008f, 0.16f, 0.008f}, {0.02f, bore - 0.1f, 0.34f}, kBlack, {-20, 0, -12});
    }
    return {muzzle, bore, 0.02f};
}

}  // namespace

WeaponModelAnchors BuildWeaponModel(GameObject& parent, int weaponType, const std::string& prefabName) {
    if (weaponType < 0 || weaponType > 3) weaponType = 0;
    WeaponModelAnchors a;
    a.model = GameObject::Create("Model", &parent.transform());
    Parts parts(a.model->transform());
    const Look look = LookFor(weaponType, prefabName);
    Shape shape;
    switch (weaponType) {
        case 0:
            shape = BuildPistol(parts, look);
            break;
        case 1:
            shape = BuildShotgun(parts, look);
            break;
        case 2:
            shape = BuildSmg(parts, look);
            break;
        default:
            shape = BuildSniper(parts, look);
            break;
    }
    a.muzzle = GameObject::Create("Muzzle", &a.model->transform());
    a.muzzle->transform().SetLocalPosition({0, shape.bore, shape.muzzleZ + 0.01f});
    a.sight = GameObject::Create("Sight", &a.model->transform());
    a.sight->transform().SetLocalPosition({0, 0, shape.sightZ});
    auto* pose = a.model->AddComponent<WeaponPose>();
    pose->SetUp(weaponType);
    return a;
}

}  // namespace content
