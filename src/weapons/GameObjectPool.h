#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "platform/math/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace game {

// Keeps objects made from templates and hands out a switched-off one instead of making a new
// one. Templates are named by their resource path; the pool is keyed by the template's name
// (the path's last segment), so two templates of the same name share one list. Objects go back
// by being switched off; nothing is destroyed until RemoveKey or RemoveAll. Main thread only.
class GameObjectPool : public platform::Component {
public:
    static GameObjectPool& Instance() { return MonoSingleton<GameObjectPool>::Instance(); }

    // Template name -> every object made from it, active or not, in creation order.
    std::map<std::string, std::vector<platform::Ref<platform::GameObject>>> gameObjectPool;

    // A free object of `obj` placed at pos/direction (reset and switched on), or a new one that
    // keeps the template's own active flag. nullptr when the template is unknown.
    platform::GameObject* CreateObject(const std::string& obj, platform::Vector3 pos,
                                       platform::Quaternion direction);
    // The same at the parent's placement, then made its child keeping the world placement.
    platform::GameObject* CreateObject(const std::string& obj, platform::Transform* parent);

    void CloseGameObjectImmediately(platform::GameObject* obj);
    void CloseGameObjectDelay(platform::GameObject* obj, float delayTime);
    void CloseGameObjectWithKey(const std::string& key);
    void RemoveKey(const std::string& obj);
    void RemoveAll();
    void Reset(platform::GameObject* obj);

    // The pool key of a template path or name: its last segment.
    static std::string KeyOf(const std::string& obj);

private:
    platform::Routine CloseAfter(platform::Ref<platform::GameObject> obj, float delayTime);
};

}  // namespace game
