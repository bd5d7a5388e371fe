#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/base/Log.h"

// Each save numbers the folder's state: the next generation goes into ".generation" inside the folder,
// so IndexedDB knows the number of what it holds, and into the localStorage copy. The copy counts
// only when it is newer than what IndexedDB gave: an old one never rolls newer files back.
//
// IDBFS loads the folder, but saves go through the page's own writer: IDBFS reads IndexedDB's list
// of files before each write (a second transaction in the window where a killed browser loses the
// move), asks for no durability, and loses its errors (an aborted transaction never calls back).
// The writer puts the files changed since the last completed save in one strict transaction, so a
// save counts as kept once the browser has it on disk, and a failure rolls the whole save back.
// clang-format off
EM_JS(void, talvex_storage_load, (const char* dir), {
    var S = Module.talvexStorage = {
        dir: UTF8ToString(dir), loaded: false, ready: false, saving: false, pending: false, saves: 0, errors: [],
        generation: 0, queued: false, kept: 0, failing: false, mirrorKey: 'talvex:' + UTF8ToString(dir), mirrored: 0,
        mirrorErrors: [], restored: false, superseded: false
    };
    // The game opened in another tab of this browser takes over: this one stops saving, so the two
    // never write their runs over each other, and the page says why it stopped.
    if (typeof BroadcastChannel === 'function') {
        S.channel = new BroadcastChannel(S.mirrorKey);
        S.channel.onmessage = function(e) {
            if (e.data !== 'opened' || S.superseded) return;
            S.superseded = true;
            document.dispatchEvent(new CustomEvent('talvex:superseded'));
        };
        S.channel.postMessage('opened');
    }
    var genFile = S.dir + '/.generation';
    var copy = new TalvexStorageCopy(S.mirrorKey, S.dir, genFile);
    copy.watch();
    var mirrorFailing = false;
    var warn = function(what, e) {
        var line = what + ': ' + e;
        S.mirrorErrors.push(line);
        console.warn('talvex storage: ' + line);
    };
    var writeMirror = function() {
        try {
            copy.write(S.generation);
            S.mirrored = S.generation;
            mirrorFailing = false;
        } catch (e) {
            if (!mirrorFailing) warn('copy to localStorage', e);
            mirrorFailing = true;
        }
    };
    var readMirror = function() {
        var text;
        try {
            text = localStorage.getItem(S.mirrorKey);
        } catch (e) {
            warn('localStorage', e);
            return null;
        }
        try {
            return copy.parse(text);
        } catch (e) {
            warn('damaged localStorage copy ignored', e);
            return null;
        }
    };
    var readGeneration = function() {
        try {
            var n = parseInt(FS.readFile(genFile, { encoding: 'utf8' }), 10);
            return n > 0 ? n : 0;
        } catch (e) {
            return 0;
        }
    };
    var restore = function(saved) {
        copy.list().forEach(function(name) { FS.unlink(S.dir + '/' + name); });
        Object.keys(saved.files).forEach(function(name) {
            var full = S.dir + '/' + name;
            FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
            FS.writeFile(full, saved.files[name]);
        });
        FS.writeFile(genFile, String(saved.generation));
    };
    // What IndexedDB holds after the load or the last completed save: path -> modification time,
    // and when those times were read (a file written in that very millisecond may have changed since).
    // Nothing after a failed save, so that the next one writes every file again.
    var known = {};
    var knownAt = 0;
    var localTimes = function() {
        var out = {};
        var walk = function(path) {
            FS.readdir(path).forEach(function(name) {
                if (name === '.' || name === '..') return;
                var full = path + '/' + name;
                var stat = FS.stat(full);
                out[full] = stat.mtime.getTime();
                if (FS.isDir(stat.mode)) walk(full);
            });
        };
        walk(S.dir);
        return out;
    };
    var remember = function() {
        known = localTimes();
        knownAt = Date.now();
    };
    var changed = function(path, times) {
        return known[path] !== times[path] || times[path] >= knownAt;
    };
    // The entries are IDBFS's own, so that its load reads them back.
    var writeIndexedDB = function(db, done) {
        var times = localTimes(), at = Date.now(), tx;
        var settled = false;
        var finish = function(err) {
            if (settled) return;
            settled = true;
            done(err);
        };
        try {
            tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', { durability: 'strict' });
            tx.oncomplete = function() {
                known = times;
                knownAt = at;
                finish(null);
            };
            tx.onabort = function() { finish(tx.error || new Error('the save was aborted')); };
            var store = tx.objectStore(IDBFS.DB_STORE_NAME);
            Object.keys(times).sort().forEach(function(path) {
                if (!changed(path, times)) return;
                IDBFS.loadLocalEntry(path, function(err, entry) {
                    if (err) throw err;
                    store.put(entry, path);
                });
            });
            // Read in the same transaction, so what it deletes is what IndexedDB holds.
            store.getAllKeys().onsuccess = function(e) {
                e.target.result.forEach(function(path) {
                    if (!(path in times)) store.delete(path);
                });
            };
        } catch (e) {
            try {
                if (tx) tx.abort();
            } catch (ignored) {
            }
            finish(e);
        }
    };
    var loadIDBFS = IDBFS.syncfs;
    IDBFS.syncfs = function(mount, populate, done) {
        if (populate) return loadIDBFS(mount, populate, done);
        // After a failure the connection is opened anew: the browser may have closed it (site data
        // cleared or blocked while the game runs), and IDBFS would hand back the dead one.
        var failed = function(err) {
            if (err) {
                delete IDBFS.dbs[mount.mountpoint];
                known = {};
            }
            done(err);
        };
        IDBFS.getDB(mount.mountpoint, function(err, db) {
            if (err) failed(err); else writeIndexedDB(db, failed);
        });
    };
    // Kept: IndexedDB or the localStorage copy holds the newest save; the game tells the player
    // when neither does.
    var outcome = function(kept) {
        S.failing = !kept;
        Module._talvex_storage_kept(kept ? 1 : 0);
    };
    var sync = function() {
        if (S.saving) { S.pending = true; return; }
        S.saving = true;
        var generation = S.generation;
        FS.syncfs(false, function(err) {
            S.saving = false;
            if (err) {
                S.errors.push('save: ' + err);
            } else {
                S.saves++;
                S.kept = generation;
            }
            outcome(!err || S.mirrored >= generation);
            if (S.pending) {
                S.pending = false;
                sync();
            }
        });
    };
    // Every write of one frame goes into one save, made as soon as the frame's code has returned.
    var flush = function() {
        S.queued = false;
        if (S.superseded) return;
        S.generation++;
        try {
            FS.writeFile(genFile, String(S.generation));
        } catch (e) {
            S.errors.push('generation: ' + e);
        }
        writeMirror();
        if (S.loaded) sync(); else outcome(S.mirrored === S.generation);
    };
    S.save = function() {
        if (!S.ready || S.superseded || S.queued) return;
        S.queued = true;
        queueMicrotask(flush);
    };
    var finish = function(ok) {
        S.loaded = ok;
        S.generation = readGeneration();
        remember();
        var saved = readMirror();
        if (saved && saved.generation > S.generation) {
            try {
                restore(saved);
                S.generation = saved.generation;
                S.restored = true;
                if (S.loaded) sync();
            } catch (e) {
                warn('restoring the localStorage copy', e);
            }
        }
        S.mirrored = saved ? saved.generation : 0;
        // A localStorage that cannot be read has no pages to keep; the first save's copy says so.
        try {
            copy.adopt(saved, S.generation);
        } catch (e) {
        }
        S.ready = true;
        Module._talvex_storage_loaded(ok ? 1 : 0);
    };
    try {
        FS.mkdirTree(S.dir);
        FS.mount(IDBFS, {}, S.dir);
    } catch (e) {
        S.errors.push('mount: ' + e);
        finish(false);
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) S.errors.push('load: ' + err);
        finish(!err);
    });
});

EM_JS(void, talvex_storage_save, (), {
    if (Module.talvexStorage) Module.talvexStorage.save();
});

EM_JS(int, talvex_storage_superseded, (), {
    return Module.talvexStorage && Module.talvexStorage.superseded ? 1 : 0;
});
// clang-format on

namespace {

std::function<void(bool)>& loadDone() {
    static std::function<void(bool)> done;
    return done;
}

struct Outcomes {
    std::function<void(bool)> hook;
    bool lastKept = true;
};

Outcomes& outcomes() {
    static Outcomes o;
    return o;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void talvex_storage_loaded(int ok) { eng::WebStorage::finishLoad(ok != 0); }

extern "C" EMSCRIPTEN_KEEPALIVE void talvex_storage_kept(int kept) { eng::WebStorage::finishSave(kept != 0); }

namespace eng {

void WebStorage::load(const std::string& dir, std::function<void(bool)> done) {
    loadDone() = std::move(done);
    talvex_storage_load(dir.c_str());
}

void WebStorage::finishLoad(bool ok) {
    if (!ok) log("IndexedDB could not be loaded; only the browser's localStorage keeps this game, if it can");
    std::function<void(bool)> done = std::move(loadDone());
    loadDone() = nullptr;
    if (done) done(ok);
}

void WebStorage::save() { talvex_storage_save(); }

void WebStorage::setOnSaveOutcome(std::function<void(bool)> hook) {
    outcomes().hook = std::move(hook);
    // A save lost before anyone listened (the one that put back the localStorage copy) still counts.
    if (!outcomes().lastKept && outcomes().hook) outcomes().hook(false);
}

void WebStorage::finishSave(bool kept) {
    if (!kept && outcomes().lastKept)
        log("the save cannot write to the browser's storage: neither IndexedDB nor localStorage kept it");
    outcomes().lastKept = kept;
    if (outcomes().hook) outcomes().hook(kept);
}

bool WebStorage::superseded() { return talvex_storage_superseded() != 0; }

}  // namespace eng
