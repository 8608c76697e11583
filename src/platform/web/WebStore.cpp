#include "platform/web/WebStore.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/log/Log.h"

namespace platform::web {

namespace {

// All of the store's state lives on the JS side (Module.tsStore): the IndexedDB callbacks, the
// timers and the FS hooks that see the writes are JS.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_store_load, (const char* pathPtr), {
    var path = UTF8ToString(pathPtr);
    var IDB = FS.filesystems.IDBFS;
    var DELAY_MS = 250;       // after a change: the writes of one save land in one sync
    var ANSWER_MS = 15000;    // a sync with no answer by then has failed
    var LOAD_ANSWER_MS = 10000;
    var RETRY_MS = 1000, RETRY_MAX_MS = 30000;
    var COPY_KEY = 'trailscope-store:' + path;
    var COPY_FILE_MAX = 1 << 20, COPY_TOTAL_MAX = 3 << 20;
    var store = Module.tsStore = {
        path : path, loaded : false, loadError : "", syncError : "", failed : false, failures : 0,
        pending : {}, inflight : null, syncing : false, syncs : 0, timer : null, attempt : 0,
        report : 0, copied : false
    };

    // The text of an error from IndexedDB, the file system or the browser. Some callers hand over
    // things that are not errors at all (a page element, nothing): those get no made-up reason.
    var describe = function(e) {
        if (e && typeof e === 'object' && typeof e.message === 'string' &&
            (e instanceof Error || (typeof DOMException !== 'undefined' && e instanceof DOMException))) {
            var name = e.name && e.name !== 'Error' ? e.name : "";
            return name && e.message ? name + ': ' + e.message : (name || e.message || 'no reason given');
        }
        if (typeof e === 'string' && e) return e;
        if (typeof e === 'number') return 'error code ' + e;
        return 'no reason given';
    };
    var empty = function(o) { for (var k in o) return false; return true; };

    // The library's IndexedDB half, with the failures it loses put back: it reads the error from
    // the wrong object (the page's element named "error"), has no handler for an aborted
    // transaction (a full quota aborts the commit, so the sync never ended), and keeps a
    // connection the browser has closed.
    if (!IDB.tsFixed) {
        IDB.tsFixed = true;
        IDB.getDB = function(name, callback) {
            var cached = IDB.dbs[name];
            if (cached) return callback(null, cached);
            var req;
            try { req = IDB.indexedDB().open(name, IDB.DB_VERSION); } catch (e) { return callback(e); }
            if (!req) return callback(new Error('IndexedDB gave no request'));
            req.onupgradeneeded = function(e) {
                var db = e.target.result, tx = e.target.transaction;
                var files = db.objectStoreNames.contains(IDB.DB_STORE_NAME) ? tx.objectStore(IDB.DB_STORE_NAME)
                                                                             : db.createObjectStore(IDB.DB_STORE_NAME);
                if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique : false});
            };
            req.onsuccess = function() {
                var db = req.result;
                var forget = function() { if (IDB.dbs[name] === db) delete IDB.dbs[name]; };
                db.onclose = forget;
                db.onversionchange = function() { forget(); db.close(); };
                IDB.dbs[name] = db;
                callback(null, db);
            };
            req.onerror = function(e) {
                callback(req.error || new Error('IndexedDB refused to open ' + name));
                if (e && e.preventDefault) e.preventDefault();
            };
        };
        var transaction = function(db, mountpoint, mode) {
            try {
                return db.transaction([IDB.DB_STORE_NAME], mode);
            } catch (e) {
                delete IDB.dbs[mountpoint];  // closed under us: opened anew next time
                throw e;
            }
        };
        IDB.getRemoteSet = function(mount, callback) {
            IDB.getDB(mount.mountpoint, function(err, db) {
                if (err) return callback(err);
                var entries = {}, over = false;
                var finish = function(e, set) { if (!over) { over = true; callback(e, set); } };
                try {
                    var tx = transaction(db, mount.mountpoint, 'readonly');
                    tx.onerror = function(e) { finish(tx.error || e.target.error || new Error('reading the file list failed')); e.preventDefault(); };
                    tx.onabort = function() { finish(tx.error || new Error('reading the file list was aborted')); };
                    var cursor = tx.objectStore(IDB.DB_STORE_NAME).index('timestamp').openKeyCursor();
                    cursor.onsuccess = function(e) {
                        var c = e.target.result;
                        if (!c) return finish(null, {type : 'remote', db : db, entries : entries, mountpoint : mount.mountpoint});
                        entries[c.primaryKey] = {timestamp : c.key};
                        c.continue();
                    };
                } catch (e) {
                    finish(e);
                }
            });
        };
        var request = function(req, callback) {
            req.onsuccess = function(e) { callback(null, e.target.result); };
            req.onerror = function(e) { callback(req.error || new Error('a stored file could not be reached')); e.preventDefault(); };
        };
        IDB.loadRemoteEntry = function(files, p, callback) {
            try { request(files.get(p), callback); } catch (e) { callback(e); }
        };
        IDB.storeRemoteEntry = function(files, p, entry, callback) {
            try { request(files.put(entry, p), function(err) { callback(err); }); } catch (e) { callback(e); }
        };
        IDB.removeRemoteEntry = function(files, p, callback) {
            try { request(files.delete(p), function(err) { callback(err); }); } catch (e) { callback(e); }
        };
        IDB.reconcile = function(src, dst, callback) {
            var create = [], remove = [];
            Object.keys(src.entries).forEach(function(key) {
                var e = src.entries[key], e2 = dst.entries[key];
                if (!e2 || e.timestamp.getTime() != e2.timestamp.getTime()) create.push(key);
            });
            Object.keys(dst.entries).forEach(function(key) { if (!src.entries[key]) remove.push(key); });
            if (!create.length && !remove.length) return callback(null);
            var remote = src.type === 'remote' ? src : dst;
            var over = false;
            var done = function(err) { if (err && !over) { over = true; callback(err); } };
            var tx;
            try {
                tx = transaction(remote.db, remote.mountpoint, 'readwrite');
            } catch (e) {
                return callback(e);
            }
            tx.onerror = function(e) { done(tx.error || e.target.error || new Error('writing the files failed')); e.preventDefault(); };
            tx.onabort = function() { done(tx.error || new Error('the write was aborted')); };
            tx.oncomplete = function() { if (!over) { over = true; callback(null); } };
            var files;
            try { files = tx.objectStore(IDB.DB_STORE_NAME); } catch (e) { return done(e); }
            create.sort().forEach(function(p) {
                if (dst.type === 'local') {
                    IDB.loadRemoteEntry(files, p, function(err, entry) {
                        if (err) return done(err);
                        IDB.storeLocalEntry(p, entry, done);
                    });
                } else {
                    IDB.loadLocalEntry(p, function(err, entry) {
                        if (err) return done(err);
                        IDB.storeRemoteEntry(files, p, entry, done);
                    });
                }
            });
            remove.sort().reverse().forEach(function(p) {
                if (dst.type === 'local') IDB.removeLocalEntry(p, done);
                else IDB.removeRemoteEntry(files, p, done);
            });
        };
    }

    var parts = path.split('/').filter(function(s) { return s.length > 0; });
    var at = "";
    for (var i = 0; i < parts.length; ++i) {
        at += '/' + parts[i];
        try { FS.mkdir(at); } catch (e) { /* already there */ }
    }
    try {
        store.mount = FS.mount(IDB, {}, path).mount;
    } catch (e) {
        store.loadError = 'cannot mount the browser store on ' + path + ': ' + describe(e);
        store.loaded = true;
        return;
    }
    var inside = function(p) {
        if (typeof p !== 'string') return false;
        try { p = PATH_FS.resolve(p); } catch (e) { }
        return p === path || p.indexOf(path + '/') === 0;
    };

    // One sync of the folder to IndexedDB; the changes seen meanwhile wait for the next one.
    var run = function() {
        if (store.timer) { clearTimeout(store.timer); store.timer = null; }
        if (!store.loaded || store.loadError || store.syncing || empty(store.pending)) return;
        store.inflight = store.pending;
        store.pending = {};
        store.syncing = true;
        var attempt = ++store.attempt;
        var watchdog = setTimeout(function() {
            finish(attempt, new Error('no answer within ' + ANSWER_MS / 1000 + ' s'));
            delete IDB.dbs[path];  // a connection that hangs is not used again
        }, ANSWER_MS);
        var finish = function(which, err) {
            if (which !== store.attempt || !store.syncing) return;  // answered late: already given up
            clearTimeout(watchdog);
            store.syncing = false;
            ++store.syncs;
            if (err) {
                for (var p in store.inflight) store.pending[p] = true;
                store.inflight = null;
                store.syncError = 'the browser store could not be written (' + describe(err) + ')';
                if (!store.failed) store.report = 1;
                store.failed = true;
                ++store.failures;
                schedule(Math.min(RETRY_MAX_MS, RETRY_MS << Math.min(5, store.failures - 1)));
                return;
            }
            store.inflight = null;
            if (store.failed) store.report = 2;
            store.failed = false;
            store.failures = 0;
            store.syncError = "";
            if (empty(store.pending)) {
                if (store.copied) {
                    try { localStorage.removeItem(COPY_KEY); } catch (e) { }
                    store.copied = false;
                }
            } else {
                schedule(DELAY_MS);
            }
        };
        try {
            IDB.syncfs(store.mount, false, function(err) { finish(attempt, err); });
        } catch (e) {
            finish(attempt, e);
        }
    };
    var schedule = function(delay) {
        if (store.timer || store.syncing || !store.loaded || store.loadError) return;
        store.timer = setTimeout(run, delay);
    };
    store.run = run;

    // Changes count from the end of the load on: the load itself makes the stored files with the
    // same calls, and they need no writing back.
    var mark = function(p) {
        if (!store.loaded || store.loadError || !inside(p)) return;
        store.pending[PATH_FS.resolve(p)] = true;
        schedule(store.failed ? RETRY_MS : DELAY_MS);
    };
    store.markAll = function() {
        if (!store.loaded || store.loadError) return;
        store.pending[path] = true;
        schedule(DELAY_MS);
    };
    // Every way a file under the folder changes passes one of these.
    var wrap = function(name, pathsOf) {
        var original = FS[name];
        FS[name] = function() {
            var result = original.apply(FS, arguments);
            pathsOf.apply(null, arguments).forEach(mark);
            return result;
        };
    };
    wrap('close', function(stream) { return stream && (stream.flags & 3) !== 0 ? [stream.path] : []; });
    wrap('rename', function(from, to) { return [from, to]; });
    wrap('unlink', function(p) { return [p]; });
    wrap('rmdir', function(p) { return [p]; });
    wrap('mkdir', function(p) { return [p]; });
    wrap('truncate', function(p) { return typeof p === 'string' ? [p] : []; });
    wrap('ftruncate', function(fd) { var s = FS.getStream(fd); return s ? [s.path] : []; });
    wrap('symlink', function(target, p) { return [p]; });

    // The closing page's copy: every changed path not stored yet, as its bytes (one character a
    // byte), "d" for a folder or null when it is gone. A file above the size bounds is left out:
    // the save is a few kilobytes; a large download can be fetched again.
    var changedPaths = function() {
        var all = {};
        for (var p in store.pending) all[p] = true;
        if (store.inflight) for (var q in store.inflight) all[q] = true;
        return Object.keys(all);
    };
    var addTree = function(p, files, budget) {
        var node;
        try { node = FS.stat(p); } catch (e) { files[p] = null; return budget; }
        if (FS.isDir(node.mode)) {
            files[p] = 'd';
            FS.readdir(p).forEach(function(name) {
                if (name !== '.' && name !== '..') budget = addTree(p + '/' + name, files, budget);
            });
            return budget;
        }
        if (!FS.isFile(node.mode) || node.size > COPY_FILE_MAX || node.size > budget) return budget;
        var bytes = FS.readFile(p), text = "";
        for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        files[p] = text;
        return budget - bytes.length;
    };
    store.keep = function() {
        if (!store.loaded || store.loadError) return;
        var paths = changedPaths();
        if (paths.length) {
            var files = {}, budget = COPY_TOTAL_MAX;
            paths.sort().forEach(function(p) {
                // A change of the folder itself (MarkDirty) stands for everything in it.
                if (p === path) budget = addTree(p, files, budget);
                else if (!(p in files)) budget = addTree(p, files, budget);
            });
            try {
                localStorage.setItem(COPY_KEY, JSON.stringify({v : 1, files : files}));
                store.copied = true;
            } catch (e) {
                console.warn('storage: the closing copy could not be kept (' + describe(e) + ')');
            }
        }
        run();
    };
    window.addEventListener('pagehide', store.keep);
    document.addEventListener('visibilitychange', function() { if (document.visibilityState === 'hidden') store.keep(); });

    // A copy the last page left is newer than what IndexedDB holds: it goes back over it, and is
    // written to IndexedDB by the next sync.
    var restore = function() {
        var text = null;
        try { text = localStorage.getItem(COPY_KEY); } catch (e) { return; }
        if (!text) return;
        var copy;
        try { copy = JSON.parse(text); } catch (e) { copy = null; }
        if (!copy || typeof copy.files !== 'object' || !copy.files) {
            console.warn('storage: the copy kept at the last close is unreadable and was dropped');
            try { localStorage.removeItem(COPY_KEY); } catch (e) { }
            return;
        }
        var paths = Object.keys(copy.files).filter(inside).sort();
        var put = 0;
        paths.forEach(function(p) {
            var v = copy.files[p];
            try {
                if (v === 'd') {
                    FS.mkdirTree(p);
                } else if (typeof v === 'string') {
                    var bytes = new Uint8Array(v.length);
                    for (var i = 0; i < v.length; ++i) bytes[i] = v.charCodeAt(i) & 255;
                    FS.mkdirTree(PATH.dirname(p));
                    FS.writeFile(p, bytes);
                    ++put;
                } else if (v === null) {
                    var node = FS.stat(p);
                    if (FS.isDir(node.mode)) FS.rmdir(p); else FS.unlink(p);
                }
            } catch (e) { /* already gone, or not empty: the stored state stands */ }
            store.pending[p] = true;
        });
        store.copied = true;
        if (put) console.log('storage: ' + put + ' file(s) kept at the last close were put back');
    };

    var loadWatchdog = setTimeout(function() {
        if (store.loaded) return;
        store.loadError = 'the browser store did not answer within ' + LOAD_ANSWER_MS / 1000 + ' s; this page keeps its files only until it closes';
        store.loaded = true;
    }, LOAD_ANSWER_MS);
    var loaded = function(err) {
        if (store.loaded) return;
        clearTimeout(loadWatchdog);
        if (err) {
            store.loadError = 'the browser store could not be read (' + describe(err) + '); this page keeps its files only until it closes';
        } else {
            restore();
        }
        store.loaded = true;
        if (!store.loadError && !empty(store.pending)) schedule(DELAY_MS);
    };
    try {
        IDB.syncfs(store.mount, true, loaded);
    } catch (e) {
        loaded(e);
    }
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

// 1 once after the store started failing, 2 once after it works again, else 0.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_report, (), {
    var s = Module.tsStore;
    if (!s) return 0;
    var r = s.report;
    s.report = 0;
    return r;
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_store_mark, (), { if (Module.tsStore && Module.tsStore.markAll) Module.tsStore.markAll(); });
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_store_run, (), { if (Module.tsStore && Module.tsStore.run) Module.tsStore.run(); });
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_store_keep, (), { if (Module.tsStore && Module.tsStore.keep) Module.tsStore.keep(); });
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_idle, (), {
    var s = Module.tsStore;
    if (!s) return 1;
    if (!s.loaded) return 0;
    if (s.loadError) return 1;
    if (s.syncing) return 0;
    for (var k in s.pending) return s.failed ? 1 : 0;
    return 1;
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_store_failing, (), {
    var s = Module.tsStore;
    return s && s.loaded && (s.loadError || s.failed) ? 1 : 0;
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
    switch (ts_store_report()) {
        case 1:
            Log::Warning("storage: " + LastSyncError() + "; trying again");
            break;
        case 2:
            Log::Info("storage: the browser store is written again");
            break;
        default:
            break;
    }
}

void WebStore::MarkDirty() { ts_store_mark(); }

void WebStore::SyncNow() { ts_store_run(); }

void WebStore::SaveBeforeClose() { ts_store_keep(); }

bool WebStore::Idle() { return ts_store_idle() != 0; }

bool WebStore::Failing() { return ts_store_failing() != 0; }

int WebStore::SyncsDone() { return ts_store_syncs(); }

std::string WebStore::LastSyncError() { return Text(1); }

}  // namespace platform::web
