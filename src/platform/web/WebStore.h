#pragma once
#include <string>

namespace platform::web {

// The data folder in the browser: an IndexedDB-backed folder (IDBFS) that keeps the save file,
// its damaged copies and the downloaded media across page loads. The stored files are read in
// before the game starts; afterwards every change under the folder (a file written and closed,
// a rename, a removal, a new folder) starts a timer, and a quarter of a second later the changes
// are written back, one sync at a time, so a burst of writes costs one sync. A sync that fails
// (storage full, the browser refusing, no answer within 15 s) keeps its changes and is tried
// again, less and less often; it never holds the store.
//
// IndexedDB cannot be written synchronously, and a page that is closing or reloading does not wait
// for a sync. So when the page is hidden, the changed files that are not stored yet are also
// copied into the page's synchronous storage (localStorage), and the next load puts them back over
// what IndexedDB held. The copy is removed once a sync has stored everything.
class WebStore {
public:
    // Mounts the store on `path` (made if missing) and starts reading the stored files in.
    static void Load(const std::string& path);
    // The stored files are in place (also when the browser has no store: see LoadError).
    static bool Loaded();
    // Empty, or why the folder will not outlive the page (private mode, storage blocked ...).
    static std::string LoadError();
    // Once a frame: logs a failed sync (once until the store works again) and its recovery.
    static void Tick();
    // Marks the folder changed, for writes made by other means than the file calls.
    static void MarkDirty();
    // Starts a sync now when changes wait and none is running (the run is ending).
    static void SyncNow();
    // The page is going away: copies what is not stored yet where a closing page can still write
    // it synchronously, and starts a sync.
    static void SaveBeforeClose();
    // No change is waiting and no sync is running: what is on disk is in the store. A store that
    // cannot be written (see Failing) counts as idle between its tries.
    static bool Idle();
    // The folder cannot be kept: the store did not load, or its last sync failed.
    static bool Failing();
    // Syncs done (successful or not) since the page loaded, and the last failure's text (empty
    // when the last sync worked).
    static int SyncsDone();
    static std::string LastSyncError();
};

}  // namespace platform::web
