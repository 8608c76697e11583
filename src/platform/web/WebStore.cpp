#include "platform/web/WebStore.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/log/Log.h"

namespace platform::web {

namespace {

// All of the store's state lives on the JS side (Module.tsStore): the IDBFS callbacks and the
// FS hooks that see the writes are JS.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_store_load, (const char* pathPtr), {
    var path = UTF8ToString(pathPtr);
    var store = Module.tsStore = {path : path, loaded : false, loadError : "", dirty : false, syncing : false,
                                  syncs : 0, syncError : "", retryAt : 0};
    var parts = path.split('/').filter(function(s) { return s.length > 0; });
    var at = "";
    for (var i = 0; i < parts.length; ++i) {
        at += '/' + parts[i];
        try { FS.mkdir(at); } catch (e) { /* already there */ }
    }
    try {
        FS.mount(FS.filesystems.IDBFS, {}, path);
    } catch (e) {
        store.loadError = 'cannot mount the browser store on ' + path + ': ' + e;
        store.loaded = true;
        return;
    }
    var inside = function(p) {
        if (typeof p !== 'string') return false;
        try { p = PATH_FS.resolve(p); } catch (e) { }
        return p === path || p.indexOf(path + '/') === 0;
    };
    // Changes count from the end of the load on: the load itself makes the stored files with the
    // same calls, and they need no writing back.
    var mark = function(p) { if (store.loaded && inside(p)) store.dirty = true; };
    // Every way a file under the folder changes passes one of these.
    var wrap = function(name, pathOf) {
        var original = FS[name];
        FS[name] = function() {
            var result = original.apply(FS, arguments);
            mark(pathOf.apply(null, arguments));
            return result;
        };
    };
    wrap('close', function(stream) { return stream && (stream.flags & 3) !== 0 ? stream.path : null; });
    wrap('rename', function(from, to) { return inside(from) ? from : to; });
    wrap('unlink', function(p) { return p; });
    wrap('rmdir', function(p) { return p; });
    wrap('mkdir', function(p) { return p; });
    wrap('truncate', function(p) { return typeof p === 'string' ? p : null; });
    wrap('ftruncate', function(fd) { var s = FS.getStream(fd); return s ? s.path : null; });
    wrap('symlink', function(target, p) { return p; });
    FS.syncfs(true, function(err) {
        if (err) store.loadError = 'the browser store could not be read (' + err + '); this page keeps its files only until it closes';
        store.loaded = true;
    });
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_loaded, (), { return Module.tsStore && Module.tsStore.loaded ? 1 : 0; });
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(char*, ts_store_text, (int which), {
    var s = Module.tsStore;
    var text = !s ? "" : which === 0 ? s.loadError : s.syncError;
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
// clang-format on

// Returns 1 once after a sync failed, so the failure is logged once per occurrence.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_tick, (), {
    var s = Module.tsStore;
    if (!s) return 0;
    var report = s.report ? 1 : 0;
    s.report = false;
    if (!s.loaded || s.loadError || !s.dirty || s.syncing || Date.now() < s.retryAt) return report;
    s.dirty = false;
    s.syncing = true;
    FS.syncfs(false, function(err) {
        s.syncing = false;
        ++s.syncs;
        if (err) {
            // Keep the changes marked and try again a little later (a full quota does not
            // clear itself from one frame to the next).
            s.syncError = 'the browser store could not be written (' + err + ')';
            s.dirty = true;
            s.retryAt = Date.now() + 2000;
            s.report = true;
        } else {
            s.syncError = "";
        }
    });
    return report;
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_store_mark, (), { if (Module.tsStore) Module.tsStore.dirty = true; });
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_idle, (), {
    var s = Module.tsStore;
    if (!s || !s.loaded || s.loadError) return 1;
    // A failing store counts as idle: waiting on it would hold the game's end forever.
    return (!s.dirty || s.syncError) && !s.syncing ? 1 : 0;
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_syncs, (), { return Module.tsStore ? Module.tsStore.syncs : 0; });
// clang-format on

std::string Text(int which) {
    char* p = ts_store_text(which);
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

}  // namespace

void WebStore::Load(const std::string& path) { ts_store_load(path.c_str()); }

bool WebStore::Loaded() { return ts_store_loaded() != 0; }

std::string WebStore::LoadError() { return Text(0); }

void WebStore::Tick() {
    if (ts_store_tick()) Log::Warning("storage: " + LastSyncError() + "; retrying");
}

void WebStore::MarkDirty() { ts_store_mark(); }

bool WebStore::Idle() { return ts_store_idle() != 0; }

int WebStore::SyncsDone() { return ts_store_syncs(); }

std::string WebStore::LastSyncError() { return Text(1); }

}  // namespace platform::web
