/*
 * Finds the level's description by searching the scene on each call.
 */
#include "battle/LevelSceneDescription.h"

#include "platform/scene/GameObject.h"

namespace game {

LevelSceneDescription* LevelSceneDescription::Current() {
    return platform::GameObject::FindObjectOfType<LevelSceneDescription>();
}

}  // namespace game
