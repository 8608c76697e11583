#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Math.h"

namespace platform {
class NavMesh;
}

namespace content {

// Registers the six level scenes "1" ... "6" (files assets/scenes/<n>.json).
void RegisterLevelScenes();

// Scene of a level number: ((level - 1) mod 6) + 1, as text.
std::string LevelSceneName(int level);

// How many agents the navigation crowd of level `level` holds: all the ground animals its row can
// place, never fewer than any level within the table's bounds can (their crowd stays the same).
int CrowdSizeFor(int level);

// Metres from the ground to the hunter's eye: the player stands on a raised stand.
constexpr float kPlayerStandHeight = 2.5f;

// Share of `count` spawn candidates, drawn as the wave spawner draws them (distance in
// [dir - 8, dir + 8], whole-degree offset in [-40, 40) from the player's facing, a ray straight
// down from 2000 above), that land on walkable ground: the ground object, not rock or tree, and on
// the walkable mesh. Uses its own generator (seeded by `seed`), so the game's draws are untouched.
float ArcWalkableShare(platform::Vector3 playerPos, float playerYaw, float dir, int count, uint32_t seed,
                       const platform::NavMesh& mesh);

// Loads the level's scene if it is not the one in force and returns
// {"scene", "navPolygons", "arcWalkable"} for the headless summary. `dir` is the level's spawn
// distance (its table row); when it is 0 or less the level table under assets is read for it.
nlohmann::json LevelWorldSummary(int level, float dir = 0.f);

}  // namespace content
