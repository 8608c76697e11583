#pragma once
#include <string>

namespace content {

// Built-in stand-in levels (terrain, trees, rocks, sky, fog and weather per biome) shown behind the
// menu while a level's own scene file is not available, so the renderer always has a world.
void RegisterPreviewLevels();
std::string PreviewLevelName(int level);  // level 1, 2, ... -> its stand-in scene's name

// Gives the start-up scene's "SceneCamera" a camera component tagged as the main camera.
void EnsureMenuCamera();

}  // namespace content
