/*
 * Looks the main menu up in the scene on each call.
 */
#include "battle/IMenuResults.h"

#include "platform/scene/GameObject.h"

namespace game {

IMenuResults* MenuResults() { return platform::GameObject::FindObjectOfType<IMenuResults>(true); }

}  // namespace game
