#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Heightfield.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

struct LevelLight {
    std::string name;
    std::string type;  // "directional"
    platform::Color color;
    float intensity = 1.f;
    platform::Vector3 rotation{0.f};  // Euler degrees
};

struct LevelTree {
    std::string kind;  // which model the renderer draws: "oak", "pine", "cactus" ...
    platform::Vector3 position{0.f};
    float height = 8.f;
    float radius = 0.4f;  // trunk
    float yaw = 0.f;
    // The shootable tree object; its model hangs under it so that it sways, falls and sinks too.
    platform::Ref<platform::GameObject> object;
};

struct LevelRock {
    platform::Vector3 position{0.f};  // centre of the box
    platform::Vector3 size{1.f};
    float yaw = 0.f;
};

struct LevelTerrainColors {
    platform::Color low, high, rim, rock;
};

// What a level scene says about itself: the objects the start point and the wave manager take
// (player position and facing, ground centre and half sizes, lights, weather emitters), and the
// look of the level (terrain, scenery, sky, fog) for the renderer. One per level scene, on its
// root object "LevelScene".
class LevelSceneDescription : public platform::Component {
public:
    std::string sceneName;
    std::string biome;

    platform::Ref<platform::GameObject> playerPoint;  // the start-point object
    platform::Ref<platform::GameObject> transforms;   // the player's position and facing
    platform::Ref<platform::GameObject> ground;       // centre of the ground rectangle
    int sw = 0;                                       // half-width (x) of the ground rectangle
    int sh = 0;                                       // half-depth (z)
    platform::Ref<platform::GameObject> mainLight;
    std::vector<platform::Ref<platform::GameObject>> lights;
    platform::Ref<platform::GameObject> rain;
    platform::Ref<platform::GameObject> snow;
    platform::Ref<platform::GameObject> sceneCamera;
    platform::Ref<platform::GameObject> terrain;

    std::vector<LevelLight> lightData;
    std::shared_ptr<const platform::Heightfield> heightfield;
    LevelTerrainColors terrainColors;
    std::vector<LevelTree> trees;
    std::vector<LevelRock> rocks;
    platform::Color skyTop, skyHorizon;
    platform::Color fogColor;
    float fogStart = 0.f, fogEnd = 0.f;

    // The description of the level scene in force, or nullptr.
    static LevelSceneDescription* Current();
};

}  // namespace game
