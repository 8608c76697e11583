#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/MonoSingleton.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Resources.h"

namespace game {

// Keeps objects made from templates and hands out a switched-off one instead of making a new
// one. Keyed by the template's name, so two templates of the same name share one list. Objects
// go back by being switched off; nothing is destroyed until RemoveKey or RemoveAll. Main thread
// only.
class GameObjectPool : public MonoSingleton<GameObjectPool> {
public:
    // Template name -> every object made from it, active or not, in creation order.
    std::map<std::string, std::vector<platform::Ref<platform::GameObject>>> gameObjectPool;

    // A free object of `obj` placed at pos/direction, reset and switched on; else a new one,
    // which keeps the template's own active flag. nullptr for no template or a failed build.
    platform::GameObject* CreateObject(const platform::Template* obj, platform::Vector3 pos,
                                       platform::Quaternion direction);
    // The same at the parent's placement, then made its child keeping the world placement.
    platform::GameObject* CreateObject(const platform::Template* obj, platform::Transform* parent);

    void CloseGameObjectImmediately(platform::GameObject* obj);
    void CloseGameObjectDelay(platform::GameObject* obj, float delayTime);  // game time
    void CloseGameObjectWithKey(const std::string& key);
    void RemoveKey(const platform::Template* obj);
    void RemoveAll();
    void Reset(platform::GameObject* obj);

private:
    platform::Routine CloseAfter(platform::Ref<platform::GameObject> obj, float delayTime);
};

}  // namespace game
