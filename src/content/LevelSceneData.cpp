#include "content/LevelSceneData.h"

#include "content/LevelNavMesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/log/GameError.h"
#include "platform/scene/Resources.h"

namespace content {

using nlohmann::json;
using platform::Color;
using platform::GameError;
using platform::Vector2;
using platform::Vector3;

namespace {

// Reads fields with messages that say which file and which field was wrong.
struct Reader {
    const std::string& file;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw GameError(file + ": " + where + ": " + what);
    }
    const json& Field(const json& j, const char* key, const std::string& where) const {
        if (!j.is_object() || !j.contains(key)) Fail(where.empty() ? key : where + "." + key, "missing");
        return j.at(key);
    }
    static std::string Join(const std::string& where, const char* key) {
        return where.empty() ? key : where + "." + key;
    }
    float Number(const json& j, const char* key, const std::string& where, float lo, float hi) const {
        const json& v = Field(j, key, where);
        if (!v.is_number()) Fail(Join(where, key), "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            Fail(Join(where, key), "out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        }
        return static_cast<float>(d);
    }
    float NumberOr(const json& j, const char* key, const std::string& where, float lo, float hi,
                   float def) const {
        return j.is_object() && j.contains(key) ? Number(j, key, where, lo, hi) : def;
    }
    std::string Text(const json& j, const char* key, const std::string& where) const {
        const json& v = Field(j, key, where);
        if (!v.is_string()) Fail(Join(where, key), "expected text");
        return v.get<std::string>();
    }
    Vector2 Pair(const json& j, const char* key, const std::string& where, float limit) const {
        const json& v = Field(j, key, where);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Fail(Join(where, key), "expected [x, z]");
        }
        const Vector2 p(v[0].get<float>(), v[1].get<float>());
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > limit || std::fabs(p.y) > limit) {
            Fail(Join(where, key), "out of range");
        }
        return p;
    }
    Vector3 Triple(const json& j, const char* key, const std::string& where, float lo, float hi) const {
        const json& v = Field(j, key, where);
        if (!v.is_array() || v.size() != 3) Fail(Join(where, key), "expected [x, y, z]");
        Vector3 p;
        for (int i = 0; i < 3; ++i) {
            if (!v[i].is_number()) Fail(Join(where, key), "expected [x, y, z]");
            p[i] = v[i].get<float>();
            if (!std::isfinite(p[i]) || p[i] < lo || p[i] > hi) Fail(Join(where, key), "out of range");
        }
        return p;
    }
    Color Colour(const json& j, const char* key, const std::string& where) const {
        const std::string s = Text(j, key, where);
        if (s.size() != 7 || s[0] != '#' || !std::all_of(s.begin() + 1, s.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            })) {
            Fail(Join(where, key), "expected a colour \"#rrggbb\"");
        }
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        return {((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, 1.f};
    }
    const json& Array(const json& j, const char* key, const std::string& where, size_t max) const {
        const json& v = Field(j, key, where);
        if (!v.is_array()) Fail(Join(where, key), "expected a list");
        if (v.size() > max) Fail(Join(where, key), "more than " + std::to_string(max) + " entries");
        return v;
    }
};

constexpr float kWorld = 5000.f;  // no scene reaches further from the origin

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

float Unit(uint32_t seed, int term, int which) {
    const uint64_t h = Mix((static_cast<uint64_t>(seed) << 20) ^ (static_cast<uint64_t>(term) << 4) ^ which);
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

float Smooth(float lo, float hi, float v) {
    if (hi <= lo) return v >= hi ? 1.f : 0.f;
    const float t = std::clamp((v - lo) / (hi - lo), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

LevelSceneData LevelSceneData::Parse(const std::string& text, const std::string& file) {
    Reader r{file};
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        throw GameError(file + ": not valid JSON: " + e.what());
    }
    if (!j.is_object()) r.Fail("(top)", "expected an object");
    LevelSceneData d;
    d.file = file;
    d.name = r.Text(j, "name", "");
    d.biome = r.Text(j, "biome", "");

    const json& t = r.Field(j, "terrain", "");
    d.terrainCenter = r.Pair(t, "center", "terrain", kWorld);
    d.terrainSize = r.Pair(t, "size", "terrain", kWorld);
    if (d.terrainSize.x < 10.f || d.terrainSize.y < 10.f) r.Fail("terrain.size", "smaller than 10 units");
    d.resolution = static_cast<int>(r.Number(t, "resolution", "terrain", 2, 1025));
    const json& h = r.Field(t, "height", "terrain");
    d.seed = static_cast<uint32_t>(r.Number(h, "seed", "terrain.height", 0, 4294967295.f));
    d.baseHeight = r.Number(h, "base", "terrain.height", -1000, 1000);
    const json& hills = r.Array(h, "hills", "terrain.height", 16);
    for (size_t i = 0; i < hills.size(); ++i) {
        const std::string where = "terrain.height.hills[" + std::to_string(i) + "]";
        d.hills.push_back({r.Number(hills[i], "amplitude", where, 0, 200),
                           r.Number(hills[i], "wavelength", where, 1, 10000)});
    }
    d.flatRadius = r.NumberOr(h, "flatRadius", "terrain.height", 0, 1000, 0.f);
    const json& rim = r.Field(h, "rim", "terrain.height");
    d.rimStart = r.Number(rim, "start", "terrain.height.rim", 0, 1);
    d.rimHeight = r.Number(rim, "height", "terrain.height.rim", -500, 500);
    const json& c = r.Field(t, "colors", "terrain");
    d.colors = {r.Colour(c, "low", "terrain.colors"), r.Colour(c, "high", "terrain.colors"),
                r.Colour(c, "rim", "terrain.colors"), r.Colour(c, "rock", "terrain.colors")};

    const json& p = r.Field(j, "player", "");
    d.playerPosition = r.Pair(p, "position", "player", kWorld);
    d.playerYaw = r.Number(p, "yaw", "player", -360, 720);
    const json& g = r.Field(j, "ground", "");
    d.groundCenter = r.Pair(g, "center", "ground", kWorld);
    d.sw = static_cast<int>(r.Number(g, "sw", "ground", 1, kWorld));
    d.sh = static_cast<int>(r.Number(g, "sh", "ground", 1, kWorld));

    const json& lights = r.Array(j, "lights", "", 8);
    for (size_t i = 0; i < lights.size(); ++i) {
        const std::string where = "lights[" + std::to_string(i) + "]";
        game::LevelLight l;
        l.name = r.Text(lights[i], "name", where);
        l.type = r.Text(lights[i], "type", where);
        l.color = r.Colour(lights[i], "color", where);
        l.intensity = r.Number(lights[i], "intensity", where, 0, 100);
        l.rotation = r.Triple(lights[i], "rotation", where, -720, 720);
        d.lights.push_back(l);
    }
    d.mainLight = r.Text(j, "mainLight", "");
    if (std::none_of(d.lights.begin(), d.lights.end(),
                     [&](const auto& l) { return l.name == d.mainLight; })) {
        r.Fail("mainLight", "names no light of the scene");
    }
    const json& w = r.Field(j, "weather", "");
    d.rainHeight = r.Number(w, "rainHeight", "weather", 0, 1000);
    d.snowHeight = r.Number(w, "snowHeight", "weather", 0, 1000);
    const json& sky = r.Field(j, "sky", "");
    d.skyTop = r.Colour(sky, "top", "sky");
    d.skyHorizon = r.Colour(sky, "horizon", "sky");
    const json& fog = r.Field(j, "fog", "");
    d.fogColor = r.Colour(fog, "color", "fog");
    d.fogStart = r.Number(fog, "start", "fog", 0, 100000);
    d.fogEnd = r.Number(fog, "end", "fog", 0, 100000);

    const json& rocks = r.Array(j, "rocks", "", 5000);
    for (size_t i = 0; i < rocks.size(); ++i) {
        const std::string where = "rocks[" + std::to_string(i) + "]";
        d.rocks.push_back({r.Pair(rocks[i], "position", where, kWorld),
                           r.Triple(rocks[i], "size", where, 0.05f, 100),
                           r.Number(rocks[i], "yaw", where, -720, 720)});
    }
    const json& trees = r.Array(j, "trees", "", 5000);
    for (size_t i = 0; i < trees.size(); ++i) {
        const std::string where = "trees[" + std::to_string(i) + "]";
        d.trees.push_back({r.Text(trees[i], "kind", where), r.Pair(trees[i], "position", where, kWorld),
                           r.Number(trees[i], "height", where, 0.5f, 200),
                           r.Number(trees[i], "radius", where, 0.05f, 20),
                           r.Number(trees[i], "yaw", where, -720, 720)});
    }
    return d;
}

float LevelSceneData::GeneratedHeight(float x, float z) const {
    constexpr float kTwoPi = 6.2831853f;
    float hill = 0.f;
    for (size_t k = 0; k < hills.size(); ++k) {
        const int term = static_cast<int>(k);
        const float theta = Unit(seed, term, 0) * kTwoPi;
        const float u = x * std::cos(theta) + z * std::sin(theta);
        const float v = -x * std::sin(theta) + z * std::cos(theta);
        const float f = kTwoPi / hills[k].wavelength;
        hill += hills[k].amplitude * 0.5f *
                (std::sin(u * f + Unit(seed, term, 1) * kTwoPi) +
                 std::sin(v * f * 0.77f + Unit(seed, term, 2) * kTwoPi));
    }
    // Level ground where the player stands, hills further out, a rim of high ground at the edges.
    const float toPlayer = std::hypot(x - playerPosition.x, z - playerPosition.y);
    hill *= Smooth(flatRadius, flatRadius * 2.f + 1.f, toPlayer);
    const float edge = std::max(std::fabs(x - terrainCenter.x) / (terrainSize.x * 0.5f),
                                std::fabs(z - terrainCenter.y) / (terrainSize.y * 0.5f));
    const float s = Smooth(rimStart, 1.f, edge);
    return baseHeight + hill + rimHeight * s * s;
}

platform::Heightfield LevelSceneData::MakeHeightfield() const {
    platform::Heightfield f;
    f.columns = f.rows = resolution;
    f.cellSize = terrainSize.x / static_cast<float>(resolution - 1);
    // Square cells: the depth follows the width's spacing.
    f.rows = std::max(2, static_cast<int>(std::lround(terrainSize.y / f.cellSize)) + 1);
    f.origin = {terrainCenter.x - terrainSize.x * 0.5f, 0.f, terrainCenter.y - terrainSize.y * 0.5f};
    f.heights.resize(static_cast<size_t>(f.columns) * static_cast<size_t>(f.rows));
    for (int j = 0; j < f.rows; ++j) {
        for (int i = 0; i < f.columns; ++i) {
            f.heights[static_cast<size_t>(j) * f.columns + i] =
                GeneratedHeight(f.origin.x + i * f.cellSize, f.origin.z + j * f.cellSize);
        }
    }
    return f;
}

platform::NavBuildInput LevelNavInput(const LevelSceneData& d, const platform::Heightfield& field) {
    platform::NavBuildInput in;
    // Animals never leave the ground rectangle; bake a little beyond it and no further.
    constexpr float kMargin = 12.f;
    const float x0 = d.groundCenter.x - d.sw - kMargin, x1 = d.groundCenter.x + d.sw + kMargin;
    const float z0 = d.groundCenter.y - d.sh - kMargin, z1 = d.groundCenter.y + d.sh + kMargin;
    const int i0 = std::clamp(static_cast<int>(std::floor((x0 - field.origin.x) / field.cellSize)), 0,
                              field.columns - 1);
    const int i1 =
        std::clamp(static_cast<int>(std::ceil((x1 - field.origin.x) / field.cellSize)), 0, field.columns - 1);
    const int j0 =
        std::clamp(static_cast<int>(std::floor((z0 - field.origin.z) / field.cellSize)), 0, field.rows - 1);
    const int j1 =
        std::clamp(static_cast<int>(std::ceil((z1 - field.origin.z) / field.cellSize)), 0, field.rows - 1);
    platform::Heightfield part;
    part.columns = i1 - i0 + 1;
    part.rows = j1 - j0 + 1;
    part.cellSize = field.cellSize;
    part.origin = {field.origin.x + i0 * field.cellSize, field.origin.y,
                   field.origin.z + j0 * field.cellSize};
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) part.heights.push_back(field.Sample(i, j));
    part.Triangles(in.vertices, in.indices);

    for (const auto& r : d.rocks) {
        float y = 0.f;
        if (!field.HeightAt(r.position.x, r.position.y, y)) continue;
        platform::NavObstacle o;
        o.kind = platform::NavObstacle::Kind::Box;
        o.base = {r.position.x, y - r.size.y, r.position.y};
        o.halfExtents = r.size * 0.5f;
        o.yaw = r.yaw;
        o.height = r.size.y * 2.f;
        in.obstacles.push_back(o);
    }
    for (const auto& t : d.trees) {
        float y = 0.f;
        if (!field.HeightAt(t.position.x, t.position.y, y)) continue;
        platform::NavObstacle o;
        o.base = {t.position.x, y - 1.f, t.position.y};
        o.radius = t.radius;
        o.height = t.height + 1.f;
        in.obstacles.push_back(o);
    }
    in.settings.cellSize = 0.4f;
    in.settings.cellHeight = 0.2f;
    in.settings.agentRadius = 0.6f;
    in.settings.agentHeight = 1.8f;
    in.settings.agentMaxClimb = 0.9f;
    in.settings.agentMaxSlope = 45.f;
    return in;
}

std::shared_ptr<PreparedLevel> PrepareLevel(const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    const auto text = platform::Resources::LoadText(file);
    if (!text) throw GameError(file + ": not found");
    auto level = std::make_shared<PreparedLevel>();
    level->data = LevelSceneData::Parse(*text, file);
    const auto start = std::chrono::steady_clock::now();
    auto field = std::make_shared<platform::Heightfield>(level->data.MakeHeightfield());
    float y = 0.f;
    if (!field->HeightAt(level->data.playerPosition.x, level->data.playerPosition.y, y)) {
        throw GameError(file + ": player.position: outside the terrain");
    }
    level->playerPosition = {level->data.playerPosition.x, y, level->data.playerPosition.y};
    std::string error;
    level->navMesh = LoadLevelNavMesh(name, LevelNavInput(level->data, *field), &error).mesh;
    if (!level->navMesh) throw GameError(file + ": " + error);
    level->heightfield = std::move(field);
    level->bakeSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    return level;
}

}  // namespace content
