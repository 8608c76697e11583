#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;

// How a level scene is made: `prepare` reads and bakes what needs no scene objects (it may run
// on a worker thread during an asynchronous load); `build` creates the objects on the main thread.
struct SceneDefinition {
    std::function<std::shared_ptr<void>()> prepare;
    std::function<void(Scene&, std::shared_ptr<void>)> build;
};

// An asynchronous scene load: progress runs to 0.9 while the scene's asset packs arrive (where it
// has any) and it prepares, and holds there until `allowSceneActivation` is set; the scene then
// activates and the operation is done.
class AsyncOperation {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string name_;
    std::vector<std::string> packs_;  // still to arrive before the preparation starts
    std::future<std::shared_ptr<void>> prepared_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    bool failed_ = false;
};

// One persistent scene (managers, menu, canvas) plus at most one level scene.
class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneDefinition def);
    static bool HasScene(const std::string& name);

    static Scene& PersistentScene();
    static Scene* LevelScene();
    // Where parentless new objects go: the scene being built, else the level scene, else the
    // persistent one.
    static Scene& CreationScene();
    static std::vector<Scene*> LoadedScenes();

    // Replaces the level scene at once. False (and an error line) for an unknown name, a scene
    // whose asset packs have not arrived yet (they are asked for) or a definition that failed;
    // the old level is gone either way, except when the packs are missing.
    static bool LoadScene(const std::string& name);
    // The same; a failure is not logged but described in `error` for the caller to report.
    static bool LoadScene(const std::string& name, std::string& error);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static void UnloadLevelScene();

    static void Tick();                    // engine: advances asynchronous loads
    static void MarkLoaded(Scene& scene);  // activates a freshly built scene's objects
    static void Reset();                   // engine: tears both scenes down
};

}  // namespace platform
