#pragma once
#include <mutex>
#include <string>

#include "base/TypeName.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace game {

// A scene component reached through one lazily found or created instance per type.
template <class T>
class MonoSingleton : public platform::Component {
public:
    static T& Instance() {
        std::lock_guard<std::recursive_mutex> lock(lockItem);
        if (!instance) {
            auto all = platform::GameObject::FindObjectsOfType<T>();
            if (all.size() > 1) platform::Log::Error(TypeName<T>() + "的实例在当前场景不唯一");
            if (!all.empty()) instance = all.front();
        }
        if (!instance) {
            // Managers live in the persistent scene so that level loads do not take them.
            platform::GameObject* go =
                platform::GameObject::CreateIn(platform::SceneManager::PersistentScene(), TypeName<T>());
            T* created = go->AddComponent<T>();
            if (!instance) instance = created;
        }
        return *instance;
    }
    static bool HasInstance() { return instance != nullptr; }

    ~MonoSingleton() override {
        if (instance == static_cast<void*>(this)) instance = nullptr;
    }

protected:
    static inline T* instance = nullptr;
    static inline std::recursive_mutex lockItem;
};

}  // namespace game
