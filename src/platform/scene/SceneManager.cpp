/*
 * Keeps the scene definitions, the persistent scene, the current level and the queue of
 * asynchronous loads in one shared state. Both kinds of load need the scene's packs ready, then
 * run prepare, then go through Activate, which drops the old level, builds the new one and
 * activates its roots. LoadSceneAsync only queues an operation; Tick has to be called repeatedly
 * to move it through packs, preparation and activation. The state has no lock, so apart from
 * prepare this belongs on the main thread.
 */
#include "platform/scene/SceneManager.h"

#include <future>
#include <map>

#include "platform/io/AssetPacks.h"
#include "platform/log/Log.h"
#include "platform/net/WorkerThread.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
struct State {
    std::map<std::string, SceneDefinition> definitions;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> level;
    // Set only while Activate runs a build function; points at the scene that `level` owns.
    Scene* building = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> pending;
};
State& S() {
    // Never destroyed: a scene torn down by static destruction would run its objects' teardown
    // against services that are already gone. Engine::Reset() is the orderly teardown.
    static State* s = new State();
    return *s;
}
}  // namespace

void SceneManager::RegisterScene(const std::string& name, SceneDefinition def) {
    S().definitions[name] = std::move(def);
}

bool SceneManager::HasScene(const std::string& name) { return S().definitions.count(name) != 0; }

Scene& SceneManager::PersistentScene() {
    auto& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>("Start", true);
        s.persistent->loaded_ = true;
    }
    return *s.persistent;
}

Scene* SceneManager::LevelScene() { return S().level.get(); }

Scene& SceneManager::CreationScene() {
    auto& s = S();
    if (s.building) return *s.building;
    if (s.level) return *s.level;
    return PersistentScene();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out{&PersistentScene()};
    // A level still being built has loaded_ false and is left out until MarkLoaded.
    if (S().level && S().level->loaded_) out.push_back(S().level.get());
    return out;
}

void SceneManager::UnloadLevelScene() {
    auto& s = S();
    if (!s.level) return;
    // Taken out of the state before Clear(), so during the teardown callbacks LevelScene() is null
    // and CreationScene() no longer picks the dying level.
    std::unique_ptr<Scene> old = std::move(s.level);
    old->Clear();
}

namespace {
// Builds a scene from prepared data on the main thread and activates its objects. A failure is
// described in `error`.
bool Activate(const std::string& name, const SceneDefinition& def, std::shared_ptr<void> data,
              std::string& error) {
    auto& s = S();
    SceneManager::UnloadLevelScene();
    auto scene = std::make_unique<Scene>(name, false);
    scene->userData = data;
    Scene* raw = scene.get();
    // The scene becomes the level before its builder runs, so LevelScene() already leads to it
    // there.
    s.level = std::move(scene);
    s.building = raw;
    bool ok = true;
    try {
        if (def.build) def.build(*raw, std::move(data));
    } catch (const std::exception& e) {
        error = "scene " + name + " failed to build: " + e.what();
        ok = false;
    }
    s.building = nullptr;
    SceneManager::MarkLoaded(*raw);
    return ok;
}
}  // namespace

void SceneManager::MarkLoaded(Scene& scene) {
    scene.loaded_ = true;
    // Activation can run callbacks that add roots. Indexing and rereading size() keep the loop
    // valid when roots_ grows, and the new roots are reached too.
    for (size_t i = 0; i < scene.roots_.size(); ++i) scene.roots_[i]->RefreshActive();
}

bool SceneManager::LoadScene(const std::string& name) {
    std::string error;
    if (LoadScene(name, error)) return true;
    Log::Error(error);
    return false;
}

bool SceneManager::LoadScene(const std::string& name, std::string& error) {
    auto it = S().definitions.find(name);
    if (it == S().definitions.end()) {
        error = "scene " + name + " is not registered";
        return false;
    }
    const std::vector<std::string> packs = AssetPacks::ForScene(name);
    if (!AssetPacks::AllReady(packs)) {
        const std::string why = AssetPacks::Failure(packs);
        for (const auto& p : packs) AssetPacks::Request(p);  // a failed one is tried again
        error = "scene " + name + ": its files " +
                (why.empty() ? "are still downloading" : "did not arrive (" + why + ")");
        return false;
    }
    std::shared_ptr<void> data;
    try {
        // Runs while the old level is still loaded; Activate or the catch below unloads it.
        if (it->second.prepare) data = it->second.prepare();
    } catch (const std::exception& e) {
        error = "scene " + name + " failed to load: " + e.what();
        UnloadLevelScene();
        return false;
    }
    return Activate(name, it->second, std::move(data), error);
}

namespace {
void StartPreparing(std::function<std::shared_ptr<void>()> prepare, std::future<std::shared_ptr<void>>& out) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the scene is prepared on the main thread, before the next frame.
    auto promise = std::make_shared<std::promise<std::shared_ptr<void>>>();
    out = promise->get_future();
    StartDetached("scene-prepare", [prepare, promise] {
        try {
            promise->set_value(prepare ? prepare() : nullptr);
        } catch (...) {
            // Stored in the future, so get() in Tick rethrows it just as with std::async.
            promise->set_exception(std::current_exception());
        }
    });
#else
    // A deferred future would never report ready to the zero-second wait in Tick, hence
    // launch::async. `prepare` is captured by value, so the thread does not depend on the
    // definitions map.
    out = std::async(std::launch::async,
                     [prepare]() -> std::shared_ptr<void> { return prepare ? prepare() : nullptr; });
#endif
}
}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = name;
    auto it = S().definitions.find(name);
    if (it == S().definitions.end()) {
        Log::Error("scene " + name + " is not registered");
        op->failed_ = true;
        op->progress_ = 1.0f;
        op->done_ = true;
        return op;
    }
    // The scene's packs first (a fetch ends between frames); Tick starts the preparation.
    op->packs_ = AssetPacks::ForScene(name);
    if (AssetPacks::AllReady(op->packs_)) {
        // An empty packs_ tells Tick that the preparation has started; left filled, it would be
        // started a second time.
        op->packs_.clear();
        StartPreparing(it->second.prepare, op->prepared_);
    } else {
        for (const auto& p : op->packs_) AssetPacks::Request(p);
    }
    S().pending.push_back(op);
    return op;
}

void SceneManager::Tick() {
    auto& pending = S().pending;
    for (size_t i = 0; i < pending.size();) {
        // The copied pointer keeps the operation alive after it is erased from the list. After an
        // erase i stays put, because the next operation has moved into that slot.
        auto op = pending[i];
        if (!op->packs_.empty()) {
            const std::string why = AssetPacks::Failure(op->packs_);
            auto it = S().definitions.find(op->name_);
            if (!why.empty() || it == S().definitions.end()) {
                Log::Error("scene " + op->name_ + " failed to load: its files did not arrive (" + why + ")");
                op->failed_ = true;
                op->progress_ = 1.0f;
                op->done_ = true;
                pending.erase(pending.begin() + static_cast<long>(i));
                continue;
            }
            if (!AssetPacks::AllReady(op->packs_)) {
                // Packs fill the first half of the progress: a share of 0.4 shows as 0.2.
                op->progress_ = 0.5f * AssetPacks::Share(op->packs_);
                ++i;
                continue;
            }
            op->packs_.clear();
            op->progress_ = 0.5f;
            StartPreparing(it->second.prepare, op->prepared_);
        }
        // The zero-second wait only polls, so a frame is not held up. Without packs, progress
        // stays at 0 until the preparation is ready, then jumps to 0.9.
        if (op->progress_ < 0.9f &&
            op->prepared_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            op->progress_ = 0.9f;
        if (op->progress_ >= 0.9f && op->allowSceneActivation) {
            std::shared_ptr<void> data;
            bool ok = true;
            try {
                // Hands over the data or rethrows what prepare threw. A future gives its result
                // once, so the operation must leave the list in this same pass.
                data = op->prepared_.get();
            } catch (const std::exception& e) {
                Log::Error("scene " + op->name_ + " failed to load: " + e.what());
                ok = false;
            }
            auto it = S().definitions.find(op->name_);
            if (ok && it != S().definitions.end()) {
                std::string error;
                ok = Activate(op->name_, it->second, std::move(data), error);
                if (!ok) Log::Error(error);
            }
            // Written before done_, so a caller that sees isDone() reads the final result.
            op->failed_ = !ok;
            op->progress_ = 1.0f;
            op->done_ = true;
            pending.erase(pending.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

void SceneManager::Reset() {
    auto& s = S();
    WorkerThread::RunPending();  // thread-less build: a queued preparation finishes first
    // Running preparations are waited for before their operations are dropped. One still waiting
    // for packs has no valid future, and wait() on that is undefined.
    for (auto& op : s.pending)
        if (op->prepared_.valid()) op->prepared_.wait();
    s.pending.clear();
    UnloadLevelScene();
    // Emptied but not deleted, so references from PersistentScene() stay valid; the definitions
    // are kept too.
    if (s.persistent) s.persistent->Clear();
}

}  // namespace platform
