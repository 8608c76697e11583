#include "content/LevelDresser.h"

#include "content/StartPoint.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "battle/LevelSceneDescription.h"
#include "platform/io/Json.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"
#include "platform/model/Model.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"

namespace content {

using namespace platform;

namespace {

// The tree kinds' models (render/trees.json); a bad entry is logged naming it and the kind
// takes the default model.
const std::unordered_map<std::string, std::string>& TreeFiles() {
    static const std::unordered_map<std::string, std::string> files = [] {
        std::unordered_map<std::string, std::string> m;
        const std::string file = "render/trees.json";
        auto text = Resources::LoadText(file);
        if (!text) {
            Log::Error(file + ": missing; trees drawn with the default model");
            return m;
        }
        platform::Json::Failure syntax;
        auto parsed = platform::Json::Parse(*text, &syntax);
        if (!parsed) {
            Log::Error(file + ": " + syntax.Where() + ": not valid JSON: " + syntax.problem +
                       "; trees drawn with the default model");
            return m;
        }
        const nlohmann::json& j = *parsed;
        if (!j.is_object()) {
            Log::Error(file + ": not a JSON object; trees drawn with the default model");
            return m;
        }
        for (auto& [kind, path] : j.items()) {
            if (kind == "comment") continue;
            if (!path.is_string()) {
                Log::Error(file + ": " + kind + ": expected a model file");
                continue;
            }
            m[kind] = path.get<std::string>();
        }
        return m;
    }();
    return files;
}

// A model loaded once; null (the error logged once by the caller's first use) when broken.
std::shared_ptr<const Model> NatureModel(const std::string& path) {
    try {
        return Model::Load(path);
    } catch (const GameError& e) {
        // Remembers the paths already reported: a level may ask for the same broken model hundreds
        // of times, and only the first failure reaches the log.
        static std::set<std::string> told;
        if (told.insert(path).second) Log::Error(e.what());
        return nullptr;
    }
}

const char* const kGrassFile = "models/nature/grass.glb";
// Order matters: Dress alternates between the first two and takes index 2 for the desert.
const char* const kRockFiles[] = {"models/nature/rock.glb", "models/nature/rock2.glb",
                                  "models/nature/rock_sand.glb"};

// Falls back in two steps: the kind's own entry, then the table's "default" entry, then a fixed
// path for when the table is empty or has no default. The result is still null when the chosen
// file is broken.
std::shared_ptr<const Model> TreeModel(const std::string& kind) {
    const auto& files = TreeFiles();
    auto it = files.find(kind);
    if (it == files.end()) it = files.find("default");
    return NatureModel(it != files.end() ? it->second : "models/nature/broadleaf.glb");
}

// A null model still yields the named, scaled object, only without a ModelRenderer, so callers can
// position it as usual but must check before touching the renderer.
GameObject* PlaceModel(Transform* parent, const char* name, std::shared_ptr<const Model> model,
                       Vector3 scale) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalScale(scale);
    if (model) go->AddComponent<ModelRenderer>()->model = std::move(model);
    return go;
}

std::shared_ptr<TerrainData> TerrainFrom(const Heightfield& f, const game::LevelTerrainColors& colors) {
    auto t = std::make_shared<TerrainData>();
    t->columns = f.columns;
    t->rows = f.rows;
    t->cellSize = f.cellSize;
    t->origin = f.origin;
    t->heights = f.heights;
    t->lowColor = colors.low;
    t->highColor = colors.high;
    t->slopeColor = colors.rock;
    t->peakColor = colors.rim;
    // The raised rim round the level reads in its own colour.
    float lo = f.minHeight(), hi = f.maxHeight();
    // The peak colour begins 45% of the way from the lowest to the highest point. With origin.y 0
    // and heights from -2 to 38 that is -2 + 40 * 0.45 = 16.
    t->peakHeight = f.origin.y + lo + (hi - lo) * 0.45f;
    return t;
}

// A case-sensitive search for a part of the name, so any biome containing one of these words
// counts. It decides both that no grass grows and that snow falls from the start.
bool Snowy(const std::string& biome) {
    return biome.find("Snow") != std::string::npos || biome.find("Tundra") != std::string::npos ||
           biome.find("Winter") != std::string::npos;
}

}  // namespace

void LevelDresser::CheckTreeModels() {
    const auto& files = TreeFiles();
    if (!files.empty() && !files.count("default"))
        Log::Error("render/trees.json: default: missing; kinds not listed have no model");
    // Only whether each file is there: the model files themselves are checked one by one.
    for (const auto& [kind, path] : files)
        if (!Resources::ResolvePath(path, {}))
            Log::Error("render/trees.json: " + kind + ": no model file " + path + " in the assets folder");
}

void LevelDresser::Awake() {
    // Read the nature models with the start-up scene, not in the middle of a level's load.
    for (const auto& [kind, file] : TreeFiles()) NatureModel(file);
    for (const char* file : kRockFiles) NatureModel(file);
    NatureModel(kGrassFile);
}

void LevelDresser::LateUpdate() {
    // The level can only come or go with a change to the scenes' structure: no search otherwise
    // (a step adds objects, so the level being dressed is looked for again: it is still current).
    if (lookedAt_ != GameObject::structureVersion()) {
        lookedAt_ = GameObject::structureVersion();
        game::LevelSceneDescription* level = game::LevelSceneDescription::Current();
        if (level && level != dressed_.get()) {
            dressed_ = Ref<game::LevelSceneDescription>(level);
            nextStep_ = 0;
        }
    }
    game::LevelSceneDescription* level = dressed_.get();
    if (!level || nextStep_ >= kSteps) return;
    DressStep(*level, nextStep_++);
    lookedAt_ = GameObject::structureVersion();  // what the step added is no new level
}

bool LevelDresser::Dressed() const {
    game::LevelSceneDescription* level = game::LevelSceneDescription::Current();
    return !level || (level == dressed_.get() && nextStep_ >= kSteps);
}

namespace {
// Metres ahead of the stand where the grass begins: nearer, a tuft looks bigger through the scope
// than the animals it stands among.
constexpr float kTuftNearest = 16.f;
}  // namespace

namespace {

// The ground's colours, the lights, sky and fog, and the weather: what the level looks like
// before any model stands on it.
void DressLook(game::LevelSceneDescription& d, GameObject* look) {
    if (GameObject* terrain = d.terrain.get(); terrain && d.heightfield && d.heightfield->valid()) {
        auto* r = terrain->AddComponent<MeshRenderer>();
        r->mesh.kind = MeshKind::Terrain;
        r->mesh.terrain = TerrainFrom(*d.heightfield, d.terrainColors);
        r->castShadows = false;  // hills shading hills costs more than it shows on a phone
    }
    for (size_t i = 0; i < d.lights.size() && i < d.lightData.size(); ++i) {
        GameObject* go = d.lights[i].get();
        if (!go || go->GetComponent<Light>()) continue;
        auto* l = go->AddComponent<Light>();
        l->type = LightType::Directional;
        l->color = d.lightData[i].color;
        l->intensity = d.lightData[i].intensity;
        l->shadows = go == d.mainLight.get();
    }

    auto* settings = look->AddComponent<RenderSettings>();
    Environment& env = settings->environment;
    env.skyTopColor = d.skyTop;
    env.skyHorizonColor = d.skyHorizon;
    env.skyGroundColor = Color::Lerp(d.fogColor, d.terrainColors.low, 0.5f);
    env.fogColor = d.fogColor;
    Color sky = Color::Lerp(d.skyTop, d.skyHorizon, 0.5f);
    env.ambientLight = Color{sky.r * 0.32f, sky.g * 0.32f, sky.b * 0.32f, 1};
    env.fogMode = FogMode::Linear;
    env.fogStart = d.fogStart;
    env.fogEnd = d.fogEnd;
    env.fog = d.fogEnd > d.fogStart;

    // Weather: the scene's rain and snow points get emitters; snowy biomes start with snow.
    auto weather = [&](GameObject* at, bool snow) {
        if (!at) return;
        GameObject* go = GameObject::Create(snow ? "SnowEmitter" : "RainEmitter", &at->transform());
        go->transform().SetLocalEulerAngles({90, 0, 0});  // emit downwards
        go->transform().SetLocalPosition({0, 0, 40});
        auto* e = go->AddComponent<ParticleEmitter>();
        e->shape = EmitterShape::Box;
        e->shapeSize = {70, 80, 1};
        e->playOnAwake = snow && Snowy(d.biome);
        e->prewarm = true;
        e->duration = snow ? 6.0f : 1.5f;
        e->rateOverTime = snow ? 800.0f : 1500.0f;
        e->maxParticles = 5000;
        e->startLifetime = snow ? 6.0f : 1.2f;
        e->startSpeed = snow ? 2.0f : 14.0f;
        e->startSize = snow ? 0.07f : 0.06f;
        e->startColor = snow ? Color{1, 1, 1, 0.95f} : Color{0.75f, 0.8f, 0.9f, 0.6f};
        e->endColor = snow ? Color{1, 1, 1, 0.7f} : Color{0.75f, 0.8f, 0.9f, 0.4f};
    };
    // The climate decides what can fall: snow only where it is cold, rain elsewhere, nothing in
    // the desert. The wave manager shows a roll of weather the scene has no emitter for as the
    // weather it has.
    const bool cold = Snowy(d.biome), dry = d.biome == "DesertCanyon";
    if (!cold && !dry) weather(d.rain.get(), false);
    if (cold) weather(d.snow.get(), true);
    HandLookToWaveManager(d);  // the wave manager rolled the weather at the spawn
}

void DressTrees(game::LevelSceneDescription& d, GameObject* look) {
    GameObject* trees = GameObject::Create("TreeModels", &look->transform());
    for (const game::LevelTree& t : d.trees) {
        // Under the shootable tree when there is one (it sways, falls and sinks with it).
        GameObject* owner = t.object.get();
        GameObject* tree = GameObject::Create("TreeModel", owner ? &owner->transform() : &trees->transform());
        tree->transform().SetPosition(t.position);
        tree->transform().SetRotation(Euler(0, t.yaw, 0));
        const float h = std::max(0.5f, t.height);
        PlaceModel(&tree->transform(), "Model", TreeModel(t.kind), Vector3(h));
    }
}

void DressRocks(game::LevelSceneDescription& d, GameObject* look) {
    // Rocks: grey boulders, sandstone in the desert; two shapes in turn.
    const bool desert = d.biome == "DesertCanyon";
    GameObject* rocks = GameObject::Create("RockModels", &look->transform());
    int n = 0;
    for (const game::LevelRock& r : d.rocks) {
        const char* file = desert ? kRockFiles[2] : kRockFiles[n++ % 2];
        GameObject* rock = PlaceModel(&rocks->transform(), "Boulder", NatureModel(file), r.size * 1.15f);
        // The model stands on its base; the collider's box is centred a quarter of it up.
        rock->transform().SetPosition(r.position - Vector3(0, r.size.y * 0.25f, 0));
        rock->transform().SetRotation(Euler(0, r.yaw, 0));
    }
}

void DressGrass(game::LevelSceneDescription& d, GameObject* look) {
    // Grass tufts in the view ahead of the player where grass grows: one instanced model. None
    // stands in the scope's near range, where a half-metre tuft would fill the zoomed picture and
    // hide a rabbit behind it.
    GameObject* stand = d.transforms.get();
    if (stand && d.heightfield && d.biome != "DesertCanyon" && !Snowy(d.biome)) {
        std::shared_ptr<const Model> grass = NatureModel(kGrassFile);
        GameObject* tufts = GameObject::Create("GrassTufts", &look->transform());
        const Vector3 origin = stand->transform().position();
        const Vector3 ahead = stand->transform().forward(), side = stand->transform().right();
        uint32_t seed = 2166136261u;
        auto next = [&] {  // a small fixed sequence: the same tufts every time the level loads
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.f;
        };
        for (int i = 0; i < 260; ++i) {
            const float along = kTuftNearest + next() * (50.f - kTuftNearest);
            const float across = (next() - 0.5f) * along * 1.6f;
            const Vector3 p = origin + ahead * along + side * across;
            float y = 0.f;
            if (!d.heightfield->HeightAt(p.x, p.z, y)) continue;
            GameObject* tuft = PlaceModel(&tufts->transform(), "Tuft", grass, Vector3(0.35f + next() * 0.3f));
            tuft->transform().SetPosition({p.x, y, p.z});
            tuft->transform().SetRotation(Euler(0, next() * 360.f, 0));
            if (auto* r = tuft->GetComponent<ModelRenderer>()) {
                r->castShadows = false;
                if (d.biome == "Savanna") r->material.color = Color{1.9f, 1.25f, 0.7f, 1};  // dry, golden
            }
        }
    }
}

}  // namespace

void LevelDresser::Dress(game::LevelSceneDescription& d) {
    for (int step = 0; step < kSteps; ++step) DressStep(d, step);
}

void LevelDresser::DressStep(game::LevelSceneDescription& d, int step) {
    if (step == 0) look_ = Ref<GameObject>(GameObject::Create("Look", &d.transform()));
    GameObject* look = look_.get();
    if (!look) return;
    switch (step) {
        case 0:
            DressLook(d, look);
            break;
        case 1:
            DressTrees(d, look);
            break;
        case 2:
            DressRocks(d, look);
            break;
        default:
            DressGrass(d, look);
            break;
    }
    if (step != 0) return;
    if (placeMenuCamera) {
        GameObject* cam = GameObject::Find("SceneCamera");
        GameObject* at = d.transforms.get();
        if (cam && at) {
            cam->transform().SetPosition(at->transform().position() + Vector3{0, 1.7f, 0});
            cam->transform().SetRotation(at->transform().rotation() * Euler(4, 0, 0));
        }
    }
}

}  // namespace content
