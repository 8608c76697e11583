#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/LevelSceneDescription.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Heightfield.h"

namespace content {

struct HillTerm {
    float amplitude = 0.f;
    float wavelength = 1.f;
};

// A level scene file (assets/scenes/<n>.json) as read.
struct LevelSceneData {
    std::string file;  // for messages
    std::string name;
    std::string biome;
    platform::Vector2 terrainCenter{0.f};
    platform::Vector2 terrainSize{0.f};
    int resolution = 0;
    uint32_t seed = 0;
    float baseHeight = 0.f;
    std::vector<HillTerm> hills;
    float flatRadius = 0.f;
    float rimStart = 1.f;
    float rimHeight = 0.f;
    game::LevelTerrainColors colors;
    platform::Vector2 playerPosition{0.f};
    float playerYaw = 0.f;
    platform::Vector2 groundCenter{0.f};
    int sw = 0, sh = 0;
    std::vector<game::LevelLight> lights;
    std::string mainLight;
    float rainHeight = 10.f, snowHeight = 10.f;
    platform::Color skyTop, skyHorizon, fogColor;
    float fogStart = 0.f, fogEnd = 0.f;
    struct Tree {
        std::string kind;
        platform::Vector2 position{0.f};
        float height = 0.f, radius = 0.f, yaw = 0.f;
    };
    struct Rock {
        platform::Vector2 position{0.f};
        platform::Vector3 size{0.f};
        float yaw = 0.f;
    };
    std::vector<Tree> trees;
    std::vector<Rock> rocks;

    // Parses and checks the text; throws platform::GameError naming the file and field.
    static LevelSceneData Parse(const std::string& text, const std::string& file);

    // Terrain height at a world (x, z) from the generator parameters.
    float GeneratedHeight(float x, float z) const;
    platform::Heightfield MakeHeightfield() const;
};

// Everything a level scene needs that can be worked out away from the main thread.
struct PreparedLevel {
    LevelSceneData data;
    std::shared_ptr<const platform::Heightfield> heightfield;
    std::shared_ptr<platform::NavMesh> navMesh;
    platform::Vector3 playerPosition{0.f};
    float bakeSeconds = 0.f;
};

// Reads scenes/<name>.json and bakes the terrain and the walkable mesh. Throws GameError.
std::shared_ptr<PreparedLevel> PrepareLevel(const std::string& name);
// The navigation input of a level: ground inside its rectangle (plus a margin) with rocks and
// trunks as obstacles.
platform::NavBuildInput LevelNavInput(const LevelSceneData& data, const platform::Heightfield& field);

}  // namespace content
