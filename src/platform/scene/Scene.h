#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

// A set of root objects loaded and unloaded together.
class Scene {
public:
    Scene(std::string name, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool persistent() const { return persistent_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindRoot(std::string_view name) const;

    // Data the scene's definition prepared (terrain, navigation mesh …), kept as long as the scene.
    std::shared_ptr<void> userData;

    // Tears every object down with its callbacks (OnDisable, OnDestroy), children first.
    void Clear();

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Resources;

    std::string name_;
    bool persistent_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace platform
