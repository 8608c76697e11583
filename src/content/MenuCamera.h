#pragma once

namespace content {

// Gives the start-up scene's "SceneCamera" a camera component tagged as the main camera.
void EnsureMenuCamera();

}  // namespace content
