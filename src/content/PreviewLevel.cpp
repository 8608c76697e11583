#include "content/PreviewLevel.h"

#include <cmath>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace content {

using namespace platform;

namespace {

// Look and layout values that Build reads. hillHeight is a scale, not a maximum: Build multiplies
// it by up to 1.8, so the grassland's 9 allows hills of 16.2, far below that row's peakHeight of
// 1e9.
struct Biome {
    const char* name;
    Color low, high, slope, peak;
    float peakHeight;
    float hillHeight;
    Color skyTop, skyHorizon, fog;
    float fogDensity;
    Color trunk, crown, rock;
    int trees;
    bool snow;
};

const Biome kBiomes[] = {
    {"Grassland",
     {0.33f, 0.55f, 0.20f, 1},
     {0.52f, 0.60f, 0.28f, 1},
     {0.46f, 0.39f, 0.30f, 1},
     {1, 1, 1, 1},
     1e9f,
     9.0f,
     {0.25f, 0.48f, 0.86f, 1},
     {0.70f, 0.83f, 0.95f, 1},
     {0.70f, 0.83f, 0.95f, 1},
     0.0055f,
     {0.36f, 0.25f, 0.15f, 1},
     {0.16f, 0.40f, 0.16f, 1},
     {0.52f, 0.50f, 0.47f, 1},
     260,
     false},
    {"Snowfield",
     {0.80f, 0.84f, 0.88f, 1},
     {0.93f, 0.95f, 0.98f, 1},
     {0.45f, 0.45f, 0.50f, 1},
     {1, 1, 1, 1},
     14.0f,
     16.0f,
     {0.33f, 0.50f, 0.78f, 1},
     {0.78f, 0.84f, 0.92f, 1},
     {0.80f, 0.85f, 0.92f, 1},
     0.0075f,
     {0.30f, 0.22f, 0.16f, 1},
     {0.12f, 0.28f, 0.20f, 1},
     {0.42f, 0.43f, 0.47f, 1},
     180,
     true},
};

// Deterministic hash noise: the stand-in levels look the same every run and leave the game's
// random generator alone.
float Hash(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits over 65535 give a value from 0 to 1, both ends included.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
// Blends the hashes of the four surrounding whole-number points, so the result stays within 0 to
// 1. Using floor, not a plain cast, picks the right cell below zero: -0.3 belongs to cell -1 with
// a fraction of 0.7.
float Noise(float x, float z) {
    int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
    float fx = x - ix, fz = z - iz;
    // This curve is flat at 0 and 1, so neighbouring cells meet without a crease; 0.25 becomes
    // about 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    float a = Mathf::LerpUnclamped(Hash(ix, iz), Hash(ix + 1, iz), fx);
    float b = Mathf::LerpUnclamped(Hash(ix, iz + 1), Hash(ix + 1, iz + 1), fx);
    return Mathf::LerpUnclamped(a, b, fz);
}

// The position is in world space even under a parent, while size goes into the mesh, leaving the
// transform's scale free for callers.
GameObject* Shape(Transform* parent, const char* name, MeshKind kind, Vector3 size, Vector3 pos, Color c,
                  int segments = 12) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh.kind = kind;
    r->mesh.size = size;
    r->mesh.segments = segments;
    r->material.color = c;
    return go;
}

void Build(Scene&, const Biome& b) {
    constexpr int kCells = 96;
    constexpr float kCell = 2.0f;
    auto terrain = std::make_shared<TerrainData>();
    // Heights sit on cell corners, hence one more than the 96 cells.
    terrain->columns = terrain->rows = kCells + 1;
    terrain->cellSize = kCell;
    terrain->origin = {-kCells * kCell * 0.5f, 0, -kCells * kCell * 0.5f};
    terrain->lowColor = b.low;
    terrain->highColor = b.high;
    terrain->slopeColor = b.slope;
    terrain->peakColor = b.peak;
    terrain->peakHeight = b.peakHeight;
    terrain->heights.resize(static_cast<size_t>(terrain->columns) * terrain->rows);
    for (int r = 0; r < terrain->rows; ++r) {
        for (int c = 0; c < terrain->columns; ++c) {
            float x = c * 0.06f, z = r * 0.06f;
            float h =
                Noise(x, z) * 0.6f + Noise(x * 2.1f, z * 2.1f) * 0.3f + Noise(x * 4.3f, z * 4.3f) * 0.1f;
            // Higher towards the far edge, so the hills frame the view from the start point.
            float rim = Mathf::Clamp01((static_cast<float>(r) / kCells - 0.35f) / 0.65f);
            // The noise weights add up to 1, so h stays within 0 to 1. The factor runs from 0.4 on
            // the near rows to 1.8 on the last: row 48 has a rim of about 0.23 and a factor of
            // about 0.72.
            terrain->heights[static_cast<size_t>(r) * terrain->columns + c] =
                h * b.hillHeight * (0.4f + rim * 1.4f);
        }
    }

    GameObject* ground = GameObject::Create("Terrain");
    auto* tr = ground->AddComponent<MeshRenderer>();
    tr->mesh.kind = MeshKind::Terrain;
    tr->mesh.terrain = terrain;
    tr->castShadows = false;

    GameObject* env = GameObject::Create("Environment");
    auto* rs = env->AddComponent<RenderSettings>();
    rs->environment.skyTopColor = b.skyTop;
    rs->environment.skyHorizonColor = b.skyHorizon;
    rs->environment.skyGroundColor = b.low;
    rs->environment.fogColor = b.fog;
    rs->environment.fogDensity = b.fogDensity;

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform().SetEulerAngles({42, 35, 0});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.95f, 0.86f, 1};
    light->intensity = 1.0f;

    GameObject* trees = GameObject::Create("Trees");
    int placed = 0;
    for (int i = 0; placed < b.trees && i < b.trees * 4; ++i) {
        float x = (Hash(i, 17) - 0.5f) * kCells * kCell * 0.9f;
        // Subtracting 0.3 instead of 0.5 shifts the trees towards the far edge: z runs from about
        // -37 to 87.
        float z = (Hash(i, 91) - 0.3f) * kCells * kCell * 0.65f;
        if (std::fabs(x) < 8 && z < -40) continue;  // keep the foreground of the view open
        float y = terrain->HeightAt(x, z);
        float s = 0.8f + Hash(i, 5) * 0.7f;
        GameObject* tree = GameObject::Create("Tree", &trees->transform());
        tree->transform().SetPosition({x, y, z});
        // Scale is set before the parts are added: they take world positions, which a later change
        // of scale would move. At s = 1.2 the trunk is 3.6 tall with its centre 1.8 up, and the
        // crown is centred 6.6 up.
        tree->transform().SetLocalScale({s, s, s});
        Shape(&tree->transform(), "Trunk", MeshKind::Cylinder, {0.5f, 3.0f, 0.5f}, {x, y + 1.5f * s, z},
              b.trunk, 8);
        Shape(&tree->transform(), "Crown", MeshKind::Cone, {3.2f, 6.0f, 3.2f}, {x, y + 5.5f * s, z}, b.crown,
              10);
        ++placed;
    }
    GameObject* rocks = GameObject::Create("Rocks");
    for (int i = 0; i < 70; ++i) {
        float x = (Hash(i, 301) - 0.5f) * kCells * kCell * 0.9f;
        float z = (Hash(i, 307) - 0.5f) * kCells * kCell * 0.9f;
        // The centre is only 0.2 above the ground, less than half the height of even the smallest
        // rock (0.48), so the underside is buried.
        GameObject* rock = Shape(&rocks->transform(), "Rock", MeshKind::Sphere, {1, 1, 1},
                                 {x, terrain->HeightAt(x, z) + 0.2f, z}, b.rock, 10);
        float s = 0.6f + Hash(i, 11) * 1.6f;
        rock->transform().SetLocalScale({s * 1.4f, s * 0.8f, s});
        rock->transform().SetEulerAngles({0, Hash(i, 13) * 360.0f, 0});
    }
    GameObject* grass = GameObject::Create("Grass");
    if (!b.snow) {
        for (int i = 0; i < 300; ++i) {
            float x = (Hash(i, 501) - 0.5f) * 60.0f, z = -70.0f + Hash(i, 503) * 60.0f;
            Shape(&grass->transform(), "Tuft", MeshKind::Cone, {0.35f, 0.7f, 0.35f},
                  {x, terrain->HeightAt(x, z) + 0.3f, z}, {0.40f, 0.62f, 0.22f, 1}, 5)
                ->GetComponent<MeshRenderer>()
                ->castShadows = false;
        }
    }
    if (b.snow) {
        // Snowfall around the start point.
        GameObject* snow = GameObject::Create("Snow");
        snow->transform().SetPosition({0, 25, -60});
        snow->transform().SetEulerAngles({90, 0, 0});
        auto* e = snow->AddComponent<ParticleEmitter>();
        e->shape = EmitterShape::Box;
        e->shapeSize = {60, 40, 1};
        e->rateOverTime = 400;
        // At 400 a second and 8 seconds of life, about 3200 flakes exist at once, so the cap must
        // stay above that.
        e->maxParticles = 4000;
        e->startLifetime = 8;
        e->startSpeed = 3;
        e->startSize = 0.22f;
        e->duration = 8;
        e->prewarm = true;
        e->startColor = {1, 1, 1, 0.9f};
        e->endColor = {1, 1, 1, 0.6f};
    } else {
        // A camp-fire smoke plume on the hillside.
        GameObject* smoke = GameObject::Create("Smoke");
        smoke->transform().SetPosition({14, terrain->HeightAt(14, -35) + 0.5f, -35});
        smoke->transform().SetEulerAngles({-90, 0, 0});
        auto* e = smoke->AddComponent<ParticleEmitter>();
        e->rateOverTime = 25;
        e->startLifetime = 5;
        e->startSpeed = 1.5f;
        e->startSize = 1.4f;
        e->coneAngle = 12;
        e->startColor = {0.75f, 0.75f, 0.75f, 0.55f};
        e->endColor = {0.85f, 0.85f, 0.85f, 0.0f};
    }

    // The start point: the menu camera stands at the near edge looking across the level.
    if (GameObject* cam = GameObject::Find("SceneCamera")) {
        // Gives z = -82, 14 inside the near edge; the eye height is then the ground there plus
        // 1.7.
        Vector3 start{0, 0, -kCells * kCell * 0.5f + 14};
        start.y = terrain->HeightAt(start.x, start.z) + 1.7f;
        cam->transform().SetPosition(start);
        cam->transform().SetEulerAngles({4, 0, 0});
    }
}

}  // namespace

std::string PreviewLevelName(int level) { return "PreviewLevel" + std::to_string(level); }

void RegisterPreviewLevels() {
    for (int level = 1; level <= 6; ++level) {
        // Integer division pairs the levels: 1 and 2 take the first biome, 3 and 4 the second, 5
        // and 6 the first again.
        const Biome& b = kBiomes[(level - 1) / 2 % 2];
        // Capturing b by reference still works after the loop because it refers to the static
        // table. There is no preparation step, so Build does the whole work itself.
        SceneManager::RegisterScene(
            PreviewLevelName(level),
            SceneDefinition{nullptr, [&b](Scene& s, std::shared_ptr<void>) { Build(s, b); }});
    }
}

void EnsureMenuCamera() {
    GameObject* go = GameObject::Find("SceneCamera");
    if (!go) go = GameObject::CreateIn(SceneManager::PersistentScene(), "SceneCamera");
    // An existing camera is left as it is, so later calls change nothing.
    if (go->GetComponent<Camera>()) return;
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 600;
    cam->cullingMask = ~(1 << 8);  // layer 8 holds the display models of the preview pictures
}

}  // namespace content
