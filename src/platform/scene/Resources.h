#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class GameObject;
class Transform;
struct SceneDefinition;

// A template: a builder registered under a resource path ("Prefabs/UI/BattlePanel").
struct Template {
    std::string path;
    std::string name;  // last segment of the path
    std::function<void(GameObject& root)> build;
};

// The one registry behind every load by resource path.
class Resources {
public:
    static void RegisterTemplate(const std::string& path, std::function<void(GameObject& root)> build);
    static bool HasTemplate(const std::string& path);
    static const Template* Load(const std::string& path);  // nullptr when unknown
    static std::vector<std::string> TemplatePaths();

    // Creates an object from the template: the root is named "<name>(Clone)"; Awake and OnEnable
    // run once the builder has finished. nullptr when the path is unknown or the builder failed.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    static GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
    // The same, the root placed at a world position and rotation before Awake and OnEnable run.
    static GameObject* Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);

    // Reads the text resource <assets>/<path>, trying the path as given, then with .csv, .json
    // and .txt. Paths that are absolute or climb out of the assets folder yield none.
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::string> ResolvePath(const std::string& path,
                                                  const std::vector<std::string>& extensions);

    static void RegisterScene(const std::string& name, SceneDefinition def);
    static void ClearTemplates();  // tests

private:
    static GameObject* Instantiate(const Template& tpl, const Vector3* position, const Quaternion* rotation,
                                   Transform* parent);
};

}  // namespace platform
