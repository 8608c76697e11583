/*
 * Reuses objects by template name: CreateObject scans the name's list for one that is switched
 * off, places and resets it, and builds a new one only when none is free. Being inactive is the
 * sole mark of a free object, so the Close methods just switch objects off, and other code that
 * does so returns them too. RemoveKey and RemoveAll destroy the objects along with their lists.
 */
#include "weapons/GameObjectPool.h"

#include <algorithm>

#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "weapons/IReset.h"

namespace game {

using platform::GameObject;
using platform::Ref;

GameObject* GameObjectPool::CreateObject(const platform::Template* obj, platform::Vector3 pos,
                                         platform::Quaternion direction) {
    if (!obj) return nullptr;
    auto& list = gameObjectPool[obj->name];
    // Objects someone destroyed despite the rule leave empty handles; they are dropped here so
    // they are never handed out.
    std::erase_if(list, [](const Ref<GameObject>& r) { return !r; });
    for (auto& ref : list) {
        GameObject* go = ref.get();
        if (go->activeSelf()) continue;
        // Placement and reset come before SetActive, so enable callbacks already see the new
        // position and the first state.
        go->transform().SetPosition(pos);
        go->transform().SetRotation(direction);
        Reset(go);
        go->SetActive(true);
        go->transform().SetAsLastSibling();
        return go;
    }
    // Placed before its wake and enable callbacks run, as a reused one is before it is switched on.
    GameObject* go = platform::Resources::Instantiate(*obj, pos, direction);
    if (!go) return nullptr;
    list.emplace_back(go);
    return go;
}

GameObject* GameObjectPool::CreateObject(const platform::Template* obj, platform::Transform* parent) {
    // Without a parent the object lands at the origin, unrotated.
    platform::Vector3 pos = parent ? parent->position() : platform::Vector3(0.0f);
    platform::Quaternion rot = parent ? parent->rotation() : glm::identity<platform::Quaternion>();
    GameObject* go = CreateObject(obj, pos, rot);
    if (go && parent) go->transform().SetParent(parent, true);
    return go;
}

void GameObjectPool::CloseGameObjectImmediately(GameObject* obj) {
    if (obj) obj->SetActive(false);
}

// The Ref is held across the wait, so an object destroyed in the meantime tests as null and is
// skipped.
platform::Routine GameObjectPool::CloseAfter(Ref<GameObject> obj, float delayTime) {
    co_await platform::WaitForSeconds{delayTime};
    if (obj) obj->SetActive(false);
}

void GameObjectPool::CloseGameObjectDelay(GameObject* obj, float delayTime) {
    if (!obj) return;
    StartRoutine(CloseAfter(Ref<GameObject>(obj), delayTime));
}

void GameObjectPool::CloseGameObjectWithKey(const std::string& key) {
    auto it = gameObjectPool.find(key);
    if (it == gameObjectPool.end()) return;
    for (auto& ref : it->second)
        if (ref) ref->SetActive(false);
}

void GameObjectPool::RemoveKey(const platform::Template* obj) {
    if (!obj) return;
    // Looked up by name, so objects of another template with the same name are destroyed too.
    auto it = gameObjectPool.find(obj->name);
    if (it == gameObjectPool.end()) return;
    for (auto& ref : it->second)
        if (ref) platform::Destroy(ref.get());
    gameObjectPool.erase(it);
}

void GameObjectPool::RemoveAll() {
    for (auto& [key, list] : gameObjectPool)
        for (auto& ref : list)
            if (ref) platform::Destroy(ref.get());
    gameObjectPool.clear();
}

void GameObjectPool::Reset(GameObject* obj) {
    if (!obj) return;
    if (auto* r = obj->GetComponent<IReset>()) r->ResetStatus();
}

}  // namespace game
