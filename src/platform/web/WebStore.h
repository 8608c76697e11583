#pragma once
#include <string>

namespace platform::web {

// The data folder in the browser: an IndexedDB-backed folder (IDBFS) that keeps the save file,
// its damaged copies and the downloaded media across page loads. The stored files are read in
// before the game starts; afterwards every change under the folder (a file written and closed,
// a rename, a removal, a new folder) marks the store dirty, and Tick() writes the changes back,
// one sync at a time, so a burst of writes costs one sync.
class WebStore {
public:
    // Mounts the store on `path` (made if missing) and starts reading the stored files in.
    static void Load(const std::string& path);
    // The stored files are in place (also when the browser has no store: see LoadError).
    static bool Loaded();
    // Empty, or why the folder will not outlive the page (private mode, no IndexedDB ...).
    static std::string LoadError();
    // Once a frame: starts a sync when something changed and none is running.
    static void Tick();
    // Marks the folder changed, for writes made by other means than the file calls.
    static void MarkDirty();
    // No change is waiting and no sync is running: what is on disk is in the store.
    static bool Idle();
    // Syncs done since the page loaded, and the last failure's text (empty when none).
    static int SyncsDone();
    static std::string LastSyncError();
};

}  // namespace platform::web
