/*
 * Keeps template builders by path in one process-wide map, runs them to create objects, and reads
 * text files from the assets folder. The Instantiate overloads all end in the private one, which
 * links a new root under its parent or into the creation scene, runs the builder while limbo_ is
 * set, places the root and only then activates it. Text loads do not touch the map: the path is
 * checked, tried on disk and read whole.
 */
#include "platform/scene/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace platform {

namespace {
std::map<std::string, Template>& Registry() {
    // Built on first use, so templates can also be registered during static initialization.
    static std::map<std::string, Template> r;
    return r;
}

// A resource path is relative and stays inside its folder.
bool SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    // Parts are compared whole: "a..b.csv" passes, while "maps/../items" is refused even though it
    // would resolve inside the folder.
    std::filesystem::path p(path);
    for (auto& part : p)
        if (part == "..") return false;
    return path.find('\0') == std::string::npos;
}
}  // namespace

void Resources::RegisterTemplate(const std::string& path, std::function<void(GameObject& root)> build) {
    size_t slash = path.find_last_of('/');
    // For "Prefabs/UI/BattlePanel" the last slash is at index 10, so the name starts at 11:
    // "BattlePanel".
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Registry()[path] = Template{path, name, std::move(build)};
}

bool Resources::HasTemplate(const std::string& path) { return Registry().count(path) != 0; }

const Template* Resources::Load(const std::string& path) {
    auto it = Registry().find(path);
    // Map entries do not move, so the pointer stays valid while other templates are registered,
    // until ClearTemplates().
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> Resources::TemplatePaths() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
    const Template* t = Load(path);
    return t ? Instantiate(*t, parent) : nullptr;
}

GameObject* Resources::Instantiate(const Template& tpl, Transform* parent) {
    return Instantiate(tpl, nullptr, nullptr, parent);
}

GameObject* Resources::Instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    return Instantiate(tpl, &position, &rotation, parent);
}

GameObject* Resources::Instantiate(const Template& tpl, const Vector3* position, const Quaternion* rotation,
                                   Transform* parent) {
    std::string name = tpl.name + "(Clone)";
    GameObject* root;
    if (parent) {
        auto go = std::unique_ptr<GameObject>(new GameObject(name, parent->gameObject()->scene_));
        root = go.get();
        // Set before the builder runs, so that components it adds get no callbacks on a half-built
        // object.
        go->limbo_ = true;
        go->transform_->parent_ = parent;
        go->transform_->MarkLayoutDirty();
        parent->children_.push_back(std::move(go));
    } else {
        Scene& scene = SceneManager::CreationScene();
        auto go = std::unique_ptr<GameObject>(new GameObject(name, &scene));
        root = go.get();
        go->limbo_ = true;
        scene.roots_.push_back(std::move(go));
    }
    try {
        if (tpl.build) tpl.build(*root);
    } catch (const std::exception& e) {
        Log::Error("template " + tpl.path + " failed to build: " + e.what());
        DestroyImmediate(root);
        return nullptr;
    }
    // A null position or rotation keeps what the builder left.
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    // The flag has to be cleared before RefreshActive(), which does the activation held back until
    // now.
    root->limbo_ = false;
    root->RefreshActive();
    return root;
}

std::optional<std::string> Resources::ResolvePath(const std::string& path,
                                                  const std::vector<std::string>& exts) {
    if (!SafeRelative(path)) return std::nullopt;
    std::error_code ec;
    std::string base = Paths::AssetsPath() + "/" + path;
    if (std::filesystem::is_regular_file(base, ec)) return base;
    // Extensions are appended in the given order: with items.csv and items.json both present,
    // LoadText("items") reads the .csv.
    for (auto& e : exts)
        if (std::filesystem::is_regular_file(base + e, ec)) return base + e;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = ResolvePath(path, {".csv", ".json", ".txt"});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file yields an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

void Resources::RegisterScene(const std::string& name, SceneDefinition def) {
    SceneManager::RegisterScene(name, std::move(def));
}

void Resources::ClearTemplates() { Registry().clear(); }

}  // namespace platform
