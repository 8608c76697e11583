#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Files the browser build does not preload: they come in packs, one download each, fetched when a
// scene that needs them loads or in the background once the game runs, and written into the
// assets folder as if they had always been there. The list of packs is a preloaded file,
// "packs.json"; without it (the desktop, the headless runner) there are no packs and every file
// is always present.
class AssetPacks {
public:
    struct Entry {
        std::string path;  // under the assets folder
        uint64_t offset = 0, size = 0;
    };
    struct Pack {
        std::string name;
        std::string url;                  // relative to the page
        std::vector<std::string> scenes;  // the scenes that cannot load without it
        uint64_t bytes = 0;
        std::vector<Entry> files;
    };
    using Progress = std::function<void(uint64_t done, uint64_t total)>;
    // Hands over the pack's bytes, or none and why.
    using Done = std::function<void(std::optional<std::string> bytes, const std::string& error)>;
    using Fetcher = std::function<void(const Pack& pack, Progress progress, Done done)>;

    // Reads <assets>/packs.json (none: no packs). A broken list is logged and means no packs.
    static void Load();
    static void Reset();  // no packs, no fetcher, no listeners (tests, engine teardown)
    static void SetFetcher(Fetcher fetcher);
    static const std::vector<Pack>& Packs();

    // The packs `scene` needs, and the pack a file under the assets folder comes in ("" when it
    // is preloaded or unknown).
    static std::vector<std::string> ForScene(const std::string& scene);
    static std::string PackOf(const std::string& path);

    static bool Ready(const std::string& pack);  // an unknown pack is ready: nothing to wait for
    static bool AllReady(const std::vector<std::string>& packs);
    // Starts fetching (again, after a failure); nothing when it is ready or on its way.
    static void Request(const std::string& pack);
    static void RequestAll();
    // Share of the packs' bytes that have arrived, 0 to 1.
    static float Share(const std::vector<std::string>& packs);
    // Why the first failed pack of these failed ("" when none has).
    static std::string Failure(const std::vector<std::string>& packs);

    // Called after a pack's files are written (the caches of missing files drop them).
    static void OnMounted(std::function<void(const Pack& pack)> listener);
};

}  // namespace platform
