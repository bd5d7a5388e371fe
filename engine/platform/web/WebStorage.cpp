#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/base/Log.h"

// Each save numbers the folder's state: the next generation goes into ".generation" inside the folder,
// so IndexedDB knows the number of what it holds, and into the localStorage copy. The copy counts
// only when it is newer than what IndexedDB gave: an old one never rolls newer files back.
//
// The folder is mounted as IDBFS, but loaded and saved by the page's own code (WebStorageFolder.js):
// IDBFS reads IndexedDB's list of files before each write (a second transaction in the window where a
// killed browser loses the move), asks for no durability, loses its errors (an aborted transaction
// never calls back) and writes each changed file whole. The page's writer puts the pages changed
// since the last completed save in one strict transaction, so a save counts as kept once the browser
// has it on disk, a failure rolls the whole save back, and its cost does not grow with the file.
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
    TalvexPageMarks.watch();
    var folder = new TalvexIndexedFolder(S.dir);
    var copy = new TalvexStorageCopy(S.mirrorKey, S.dir, genFile);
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
            return copy.parse(text, S.generation);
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
    IDBFS.syncfs = function(mount, populate, done) {
        // After a failure the connection is opened anew: the browser may have closed it (site data
        // cleared or blocked while the game runs), and IDBFS would hand back the dead one.
        var failed = function(err) {
            if (err) delete IDBFS.dbs[mount.mountpoint];
            done(err);
        };
        IDBFS.getDB(mount.mountpoint, function(err, db) {
            if (err) failed(err);
            else if (populate) folder.load(db, failed);
            else folder.write(db, failed);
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

// C linkage and KEEPALIVE keep this exported under the name the JavaScript above calls.
extern "C" EMSCRIPTEN_KEEPALIVE void talvex_storage_loaded(int ok) { eng::WebStorage::finishLoad(ok != 0); }

extern "C" EMSCRIPTEN_KEEPALIVE void talvex_storage_kept(int kept) { eng::WebStorage::finishSave(kept != 0); }

namespace eng {

void WebStorage::load(const std::string& dir, std::function<void(bool)> done) {
    // Stored before the call, because a failed mount reports back before talvex_storage_load
    // returns.
    loadDone() = std::move(done);
    talvex_storage_load(dir.c_str());
}

void WebStorage::finishLoad(bool ok) {
    if (!ok) log("IndexedDB could not be loaded; only the browser's localStorage keeps this game, if it can");
    // Taken out before it runs, so a callback that starts another load does not have its new
    // callback wiped afterwards.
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
