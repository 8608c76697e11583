#pragma once

namespace game {
class LevelSceneDescription;
}

namespace content {

// Puts the wave manager and the start point on the level's start-point object, fed from the
// level's description (ground rectangle, lights, weather emitters and the player's transform).
// The wave manager goes first: the start point calls it when the scene activates.
void AddStartPoint(game::LevelSceneDescription& desc);

// Hands the level's lights and weather emitters to its wave manager once the level has been
// dressed (they are added after the spawn), and shows the weather it rolled.
void HandLookToWaveManager(game::LevelSceneDescription& desc);

}  // namespace content
