#pragma once

namespace platform {
class GameObject;
}

namespace content {

class SightOverlay;

// Points a sight overlay at its weapon: the aiming state, the scope camera, the red dot's place
// and the model it hides.
void ConnectSightOverlay(SightOverlay& overlay, platform::GameObject& weaponRoot);

}  // namespace content
