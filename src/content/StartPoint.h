#pragma once

namespace game {
class LevelSceneDescription;
}

namespace content {

// Puts the wave manager and the start point on the level's start-point object, fed from the
// level's description (ground rectangle, lights, weather emitters and the player's transform).
// The wave manager goes first: the start point calls it when the scene activates.
void AddStartPoint(game::LevelSceneDescription& desc);

}  // namespace content
