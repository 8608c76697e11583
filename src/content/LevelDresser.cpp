#include "content/LevelDresser.h"

#include "content/StartPoint.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "battle/LevelSceneDescription.h"
#include "platform/log/Log.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"

namespace content {

using namespace platform;

namespace {

struct Part {
    MeshKind shape = MeshKind::Cylinder;
    float width = 0.1f;  // < 0: the trunk's diameter
    float height = 0.5f;
    float y = 0.25f;
    Color color;
};
using Models = std::unordered_map<std::string, std::vector<Part>>;

Color Hex(const std::string& s, Color fallback) {
    if (s.size() != 7 || s[0] != '#') return fallback;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return fallback;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return Color{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}

// Reads the tree models; a bad entry is skipped with a line naming it, the rest still load.
const Models& TreeModels() {
    static Models models = [] {
        Models m;
        const std::string file = "render/trees.json";
        auto text = Resources::LoadText(file);
        if (!text) {
            Log::Warning(file + ": missing; trees drawn with the default model");
            return m;
        }
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_object()) {
            Log::Warning(file + ": not a JSON object; trees drawn with the default model");
            return m;
        }
        static const std::unordered_map<std::string, MeshKind> shapes = {{"cylinder", MeshKind::Cylinder},
                                                                         {"sphere", MeshKind::Sphere},
                                                                         {"cone", MeshKind::Cone},
                                                                         {"capsule", MeshKind::Capsule},
                                                                         {"box", MeshKind::Box}};
        for (auto& [kind, parts] : j.items()) {
            if (!parts.is_array()) continue;
            std::vector<Part> list;
            for (size_t i = 0; i < parts.size(); ++i) {
                const auto& p = parts[i];
                std::string where = file + ": " + kind + "[" + std::to_string(i) + "]";
                auto shape = p.is_object() ? shapes.find(p.value("shape", "")) : shapes.end();
                if (shape == shapes.end()) {
                    Log::Warning(where + ": unknown or missing shape; part skipped");
                    continue;
                }
                Part part;
                part.shape = shape->second;
                const auto& w = p.contains("width") ? p["width"] : nlohmann::json();
                part.width = w.is_number() ? w.get<float>() : (w == "trunk" ? -1.0f : 0.1f);
                part.height = p.value("height", 0.5f);
                part.y = p.value("y", 0.5f);
                part.color = Hex(p.value("color", ""), Color{0.4f, 0.4f, 0.4f, 1});
                if (!std::isfinite(part.width) || !std::isfinite(part.height) || !std::isfinite(part.y) ||
                    part.height <= 0 || part.height > 4 || part.width > 4) {
                    Log::Warning(where + ": size out of range; part skipped");
                    continue;
                }
                list.push_back(part);
            }
            m[kind] = std::move(list);
        }
        return m;
    }();
    return models;
}

const std::vector<Part>& ModelFor(const std::string& kind) {
    static const std::vector<Part> builtin = {
        {MeshKind::Cylinder, -1, 0.5f, 0.25f, {0.42f, 0.29f, 0.18f, 1}},
        {MeshKind::Sphere, 0.5f, 0.55f, 0.7f, {0.25f, 0.48f, 0.18f, 1}}};
    const Models& m = TreeModels();
    auto it = m.find(kind);
    if (it == m.end()) it = m.find("default");
    return it != m.end() && !it->second.empty() ? it->second : builtin;
}

// A unit shape scaled into place: every tree and rock of a level shares a handful of meshes, so
// each shape is one instanced draw.
GameObject* UnitShape(Transform* parent, const char* name, MeshKind kind, Vector3 localPos, Vector3 scale,
                      Color c) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(localPos);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh.kind = kind;
    r->mesh.size = {1, 1, 1};
    r->mesh.segments = kind == MeshKind::Sphere ? 14 : 10;
    r->material.color = c;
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
    t->peakHeight = f.origin.y + lo + (hi - lo) * 0.45f;
    return t;
}

bool Snowy(const std::string& biome) {
    return biome.find("Snow") != std::string::npos || biome.find("Tundra") != std::string::npos ||
           biome.find("Winter") != std::string::npos;
}

}  // namespace

void LevelDresser::LateUpdate() {
    game::LevelSceneDescription* level = game::LevelSceneDescription::Current();
    if (!level || level == dressed_.get()) return;
    dressed_ = Ref<game::LevelSceneDescription>(level);
    Dress(*level);
}

void LevelDresser::Dress(game::LevelSceneDescription& d) {
    Transform* root = &d.transform();
    GameObject* look = GameObject::Create("Look", root);

    if (GameObject* terrain = d.terrain.get(); terrain && d.heightfield && d.heightfield->valid()) {
        auto* r = terrain->AddComponent<MeshRenderer>();
        r->mesh.kind = MeshKind::Terrain;
        r->mesh.terrain = TerrainFrom(*d.heightfield, d.terrainColors);
        r->castShadows = false;  // hills shading hills costs more than it shows on a phone
    }

    GameObject* trees = GameObject::Create("TreeModels", &look->transform());
    for (const game::LevelTree& t : d.trees) {
        // Under the shootable tree when there is one (it sways, falls and sinks with it).
        GameObject* owner = t.object.get();
        GameObject* tree = GameObject::Create("TreeModel", owner ? &owner->transform() : &trees->transform());
        tree->transform().SetPosition(t.position);
        tree->transform().SetRotation(Euler(0, t.yaw, 0));
        float h = std::max(0.5f, t.height);
        for (const Part& p : ModelFor(t.kind)) {
            float w = p.width < 0 ? 2.0f * t.radius : p.width * h;
            UnitShape(&tree->transform(), "Part", p.shape, {0, p.y * h, 0}, {w, p.height * h, w}, p.color);
        }
    }
    GameObject* rocks = GameObject::Create("RockModels", &look->transform());
    for (const game::LevelRock& r : d.rocks) {
        GameObject* rock = UnitShape(&rocks->transform(), "Boulder", MeshKind::Sphere, {0, 0, 0},
                                     r.size * 1.15f, d.terrainColors.rock);
        rock->transform().SetPosition(r.position);
        rock->transform().SetRotation(Euler(0, r.yaw, 0));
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
        e->rateOverTime = snow ? 500.0f : 1500.0f;
        e->maxParticles = 5000;
        e->startLifetime = snow ? 6.0f : 1.2f;
        e->startSpeed = snow ? 2.0f : 14.0f;
        e->startSize = snow ? 0.22f : 0.06f;
        e->startColor = snow ? Color{1, 1, 1, 0.95f} : Color{0.75f, 0.8f, 0.9f, 0.6f};
        e->endColor = snow ? Color{1, 1, 1, 0.7f} : Color{0.75f, 0.8f, 0.9f, 0.4f};
    };
    weather(d.rain.get(), false);
    weather(d.snow.get(), true);
    HandLookToWaveManager(d);  // the wave manager rolled the weather at the spawn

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
