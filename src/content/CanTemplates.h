#pragma once

namespace platform {
class GameObject;
}

namespace content {

void RegisterCanTemplates();
// The level's can pools, beside its wave spawner.
void AddCanManager(platform::GameObject& levelRoot);

}  // namespace content
