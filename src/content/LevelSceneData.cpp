/*
 * Turns a scene's JSON into bounded values, and those into a height grid, the player's place on it
 * and a navigation mesh. PrepareLevel runs the chain: Parse, then MakeHeightfield, which samples
 * GeneratedHeight at each grid point, then LevelNavInput, whose result LoadLevelNavMesh matches
 * against the stored bake. The ground comes from the file's values and seed alone, so it is the
 * same on each load and the stored mesh can keep matching. Flat positions are Vector2 values whose
 * y is the world's z.
 */
#include "content/LevelSceneData.h"

#include "content/LevelNavMesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/io/JsonReader.h"
#include "platform/log/GameError.h"
#include "platform/scene/Resources.h"

namespace content {

using platform::GameError;
using platform::Vector2;
using platform::Vector3;

namespace {

// These limits are applied while parsing, so an oversized value is refused before any memory is
// sized from it.
constexpr float kWorld = 5000.f;  // no scene reaches further from the origin
constexpr float kMinTerrain = 10.f;
constexpr int kMaxResolution = 1025;
constexpr int64_t kMaxHeights = 1025 * 1025;  // a square terrain at the finest resolution
constexpr size_t kMaxHills = 16;
constexpr size_t kMaxLights = 8;
constexpr size_t kMaxProps = 5000;  // rocks, and trees, each

// Scrambles the bits so that neighbouring inputs give unrelated results; Unit relies on this, as
// its inputs differ in only a few bits. Changing a constant reshapes the hills of every scene.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A repeatable pseudo-random value from 0 up to but not including 1, for one property of one hill
// layer. `which` takes the lowest 4 bits, `term` the bits from 4 and the seed those from 20, so
// the parts stay apart for the 16 layers allowed. Keeping 24 bits lets a float hold the result
// exactly.
float Unit(uint32_t seed, int term, int which) {
    const uint64_t h = Mix((static_cast<uint64_t>(seed) << 20) ^ (static_cast<uint64_t>(term) << 4) ^ which);
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

float Smooth(float lo, float hi, float v) {
    // An empty or reversed range becomes a plain step, which also avoids dividing by zero.
    if (hi <= lo) return v >= hi ? 1.f : 0.f;
    const float t = std::clamp((v - lo) / (hi - lo), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

// The ranges passed to each read are what later code leans on: a resolution of at least 2 and a
// width of at least 10 keep the cell size finite and above zero, and a wavelength of at least 1
// keeps the hill frequency finite.
LevelSceneData LevelSceneData::Parse(const std::string& text, const std::string& file) {
    const platform::JsonNode j = platform::JsonDocument::Parse(text, file).Root();
    if (!j.IsObject()) j.Fail("expected an object");
    LevelSceneData d;
    d.file = file;
    d.name = j.String("name");
    d.biome = j.String("biome");

    const platform::JsonNode t = j.Object("terrain");
    d.terrainCenter = t.Vec2("center", -kWorld, kWorld);
    d.terrainSize = t.Vec2("size", kMinTerrain, kWorld);
    d.resolution = t.Int("resolution", 2, kMaxResolution);
    // Each value may be within its bound and the grid still far too large: a long thin terrain
    // keeps the width's spacing over its whole depth.
    const double rows = std::round(d.terrainSize.y * (d.resolution - 1) / d.terrainSize.x) + 1.0;
    // Computed in double because the product can be huge: 10 wide and 5000 deep at resolution 1025
    // makes 512001 rows and over 524 million heights, against a bound of 1050625.
    const double heights = rows * d.resolution;
    if (heights > static_cast<double>(kMaxHeights)) {
        t.Fail("size " + platform::JsonNumberText(d.terrainSize.x) + " x " +
               platform::JsonNumberText(d.terrainSize.y) + " at resolution " + std::to_string(d.resolution) +
               " makes " + platform::JsonNumberText(heights) + " heights, above the bound " +
               std::to_string(kMaxHeights));
    }
    const platform::JsonNode h = t.Object("height");
    // The upper limit is the largest 32-bit unsigned value, so the cast loses nothing.
    d.seed = static_cast<uint32_t>(h.Int64("seed", 0, 4294967295));
    d.baseHeight = h.Float("base", -1000, 1000);
    for (const auto& hill : h.Array("hills", kMaxHills))
        d.hills.push_back({hill.Float("amplitude", 0, 200), hill.Float("wavelength", 1, 10000)});
    d.flatRadius = h.Float("flatRadius", 0, 1000, 0.f);
    const platform::JsonNode rim = h.Object("rim");
    d.rimStart = rim.Float("start", 0, 1);
    d.rimHeight = rim.Float("height", -500, 500);
    const platform::JsonNode c = t.Object("colors");
    d.colors = {c.Colour("low"), c.Colour("high"), c.Colour("rim"), c.Colour("rock")};

    const platform::JsonNode p = j.Object("player");
    d.playerPosition = p.Vec2("position", -kWorld, kWorld);
    d.playerYaw = p.Float("yaw", -360, 720);
    const platform::JsonNode g = j.Object("ground");
    d.groundCenter = g.Vec2("center", -kWorld, kWorld);
    d.sw = g.Int("sw", 1, static_cast<int>(kWorld));
    d.sh = g.Int("sh", 1, static_cast<int>(kWorld));

    for (const auto& light : j.Array("lights", kMaxLights)) {
        game::LevelLight l;
        l.name = light.String("name");
        l.type = light.String("type");
        l.color = light.Colour("color");
        l.intensity = light.Float("intensity", 0, 100);
        l.rotation = light.Vec3("rotation", -720, 720);
        d.lights.push_back(l);
    }
    d.mainLight = j.String("mainLight");
    // An empty light list fails here as well, so a scene needs at least one light.
    if (std::none_of(d.lights.begin(), d.lights.end(),
                     [&](const auto& l) { return l.name == d.mainLight; })) {
        j.Fail("mainLight", "names no light of the scene");
    }
    const platform::JsonNode w = j.Object("weather");
    d.rainHeight = w.Float("rainHeight", 0, 1000);
    d.snowHeight = w.Float("snowHeight", 0, 1000);
    const platform::JsonNode sky = j.Object("sky");
    d.skyTop = sky.Colour("top");
    d.skyHorizon = sky.Colour("horizon");
    const platform::JsonNode fog = j.Object("fog");
    d.fogColor = fog.Colour("color");
    d.fogStart = fog.Float("start", 0, 100000);
    d.fogEnd = fog.Float("end", 0, 100000);

    for (const auto& rock : j.Array("rocks", kMaxProps)) {
        // The values fill the struct by position, so their order here must follow the order of its
        // fields.
        d.rocks.push_back({rock.Vec2("position", -kWorld, kWorld), rock.Vec3("size", 0.05f, 100),
                           rock.Float("yaw", -720, 720)});
    }
    for (const auto& tree : j.Array("trees", kMaxProps)) {
        d.trees.push_back({tree.String("kind"), tree.Vec2("position", -kWorld, kWorld),
                           tree.Float("height", 0.5f, 200), tree.Float("radius", 0.05f, 20),
                           tree.Float("yaw", -720, 720)});
    }
    return d;
}

// Height of the ground at a world point: the base, plus a sum of wave layers faded out around the
// player, plus a rim towards the edges. It can be asked for points outside the terrain too, where
// the rim stays at its full height.
float LevelSceneData::GeneratedHeight(float x, float z) const {
    constexpr float kTwoPi = 6.2831853f;
    float hill = 0.f;
    for (size_t k = 0; k < hills.size(); ++k) {
        const int term = static_cast<int>(k);
        // Each layer gets its own direction, and u and v are the point's coordinates in axes
        // turned by that angle, so the ridges of different layers do not line up.
        const float theta = Unit(seed, term, 0) * kTwoPi;
        const float u = x * std::cos(theta) + z * std::sin(theta);
        const float v = -x * std::sin(theta) + z * std::cos(theta);
        const float f = kTwoPi / hills[k].wavelength;
        // Two crossing waves, each from -1 to 1, are halved, so a layer stays within plus or minus
        // its amplitude. The factor 0.77 gives the second wave a longer wavelength, which breaks
        // up a regular grid of bumps.
        hill += hills[k].amplitude * 0.5f *
                (std::sin(u * f + Unit(seed, term, 1) * kTwoPi) +
                 std::sin(v * f * 0.77f + Unit(seed, term, 2) * kTwoPi));
    }
    // Level ground where the player stands, hills further out, a rim of high ground at the edges.
    const float toPlayer = std::hypot(x - playerPosition.x, z - playerPosition.y);
    // With flatRadius 10 the hills are absent up to 10 from the player and full from 21 on. The
    // extra 1 keeps a short ramp even when the radius is 0.
    hill *= Smooth(flatRadius, flatRadius * 2.f + 1.f, toPlayer);
    // The larger of the two relative distances from the centre: 0 in the middle, 1 on the border
    // of the rectangle, so the rim follows its straight sides.
    const float edge = std::max(std::fabs(x - terrainCenter.x) / (terrainSize.x * 0.5f),
                                std::fabs(z - terrainCenter.y) / (terrainSize.y * 0.5f));
    const float s = Smooth(rimStart, 1.f, edge);
    // Squaring makes the rim rise late: with rimStart 0.8, a point at 0.9 has s = 0.5 and gets a
    // quarter of rimHeight. A negative rimHeight sinks the edges instead.
    return baseHeight + hill + rimHeight * s * s;
}

// Parse has bounded the number of heights; data filled in by other means needs the same check
// before this allocates.
platform::Heightfield LevelSceneData::MakeHeightfield() const {
    platform::Heightfield f;
    f.columns = f.rows = resolution;
    f.cellSize = terrainSize.x / static_cast<float>(resolution - 1);
    // Square cells: the depth follows the width's spacing.
    f.rows = std::max(2, static_cast<int>(std::lround(terrainSize.y / f.cellSize)) + 1);
    // The origin is the corner with the lowest x and z. Its y is 0, so the stored heights are
    // world heights.
    f.origin = {terrainCenter.x - terrainSize.x * 0.5f, 0.f, terrainCenter.y - terrainSize.y * 0.5f};
    f.heights.resize(static_cast<size_t>(f.columns) * static_cast<size_t>(f.rows));
    // Rows run along z and columns along x, so point (i, j) sits at j * columns + i.
    for (int j = 0; j < f.rows; ++j) {
        for (int i = 0; i < f.columns; ++i) {
            f.heights[static_cast<size_t>(j) * f.columns + i] =
                GeneratedHeight(f.origin.x + i * f.cellSize, f.origin.z + j * f.cellSize);
        }
    }
    return f;
}

// The result is hashed to recognise a stored mesh, so any change here, be it to the margin, a
// setting or the order of the obstacles, makes the stored files stale until they are baked again.
platform::NavBuildInput LevelNavInput(const LevelSceneData& d, const platform::Heightfield& field) {
    platform::NavBuildInput in;
    // Animals never leave the ground rectangle; bake a little beyond it and no further.
    constexpr float kMargin = 12.f;
    const float x0 = d.groundCenter.x - d.sw - kMargin, x1 = d.groundCenter.x + d.sw + kMargin;
    const float z0 = d.groundCenter.y - d.sh - kMargin, z1 = d.groundCenter.y + d.sh + kMargin;
    // Rounding down at the low side and up at the high side keeps whole cells around the
    // rectangle. With origin -100 and cell size 2, the span -33 to 33 gives 33.5 and 66.5, so
    // columns 33 to 67. Clamping cuts off what lies beyond the terrain.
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
    // Moved to the first column and row kept, so the part stays at its true place in the world.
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
        // The box starts one rock height below the ground and is twice that tall, so it stays sunk
        // in on a slope: ground at 5 and size.y 2 give a base of 3 and a top of 7.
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
        // Starts 1 below the ground, and the height grows by the same 1, so the top stays at the
        // tree's own height. Props that stand off the terrain are left out, as with the rocks.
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

// Returns a complete level or throws GameError: a missing file, a player off the terrain and a
// failed bake each end the load with the scene file's name in the message.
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
    // Reads *field, so it has to come before the field is moved into the level. `error` is filled
    // when the fallback bake fails.
    level->navMesh = LoadLevelNavMesh(name, LevelNavInput(level->data, *field), &error).mesh;
    if (!level->navMesh) throw GameError(file + ": " + error);
    level->heightfield = std::move(field);
    // Counts the height grid and the loading or baking of the mesh, not the reading and parsing of
    // the file.
    level->bakeSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    return level;
}

}  // namespace content
