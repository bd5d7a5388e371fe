#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/base/Log.h"

// Each save numbers the folder's state: the next generation goes into ".generation" inside the folder,
// so IndexedDB knows the number of what it holds, and into the localStorage copy. The copy counts
// only when it is newer than what IndexedDB gave: an old one never rolls newer files back.
// clang-format off
EM_JS(void, talvex_storage_load, (const char* dir), {
    var S = Module.talvexStorage = {
        dir: UTF8ToString(dir), loaded: false, ready: false, saving: false, pending: false, saves: 0, errors: [],
        generation: 0, mirrorKey: 'talvex:' + UTF8ToString(dir), mirrored: 0, mirrorErrors: [], restored: false,
        superseded: false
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
    var failing = false;
    var warn = function(what, e) {
        var line = what + ': ' + e;
        S.mirrorErrors.push(line);
        console.warn('talvex storage: ' + line);
    };
    var files = function(path, out) {
        FS.readdir(path).forEach(function(name) {
            if (name === '.' || name === '..') return;
            var full = path + '/' + name;
            var mode = FS.stat(full).mode;
            if (FS.isDir(mode)) files(full, out);
            else if (FS.isFile(mode) && full !== genFile) out.push(full);
        });
        return out;
    };
    var toBase64 = function(bytes) {
        var text = "";
        for (var i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
    };
    var fromBase64 = function(text, size) {
        var raw = atob(text);
        if (raw.length !== size) throw new Error('size ' + raw.length + ' instead of ' + size);
        var bytes = new Uint8Array(size);
        for (var i = 0; i < size; i++) bytes[i] = raw.charCodeAt(i);
        return bytes;
    };
    var writeMirror = function() {
        try {
            var copy = { generation: S.generation, files: {} };
            files(S.dir, []).forEach(function(full) {
                var bytes = FS.readFile(full);
                copy.files[full.slice(S.dir.length + 1)] = { size: bytes.length, data: toBase64(bytes) };
            });
            localStorage.setItem(S.mirrorKey, JSON.stringify(copy));
            S.mirrored = S.generation;
            failing = false;
        } catch (e) {
            if (!failing) warn('copy to localStorage', e);
            failing = true;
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
        if (text === null) return null;
        try {
            var copy = JSON.parse(text);
            if (!copy || !Number.isSafeInteger(copy.generation) || copy.generation < 1 ||
                !copy.files || typeof copy.files !== 'object') throw new Error('no generation or no files');
            var out = {};
            Object.keys(copy.files).forEach(function(name) {
                if (name === "" || name[0] === '/' || name.split('/').indexOf('..') >= 0) throw new Error('file name ' + name);
                out[name] = fromBase64(copy.files[name].data, copy.files[name].size);
            });
            return { generation: copy.generation, files: out };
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
    var restore = function(copy) {
        files(S.dir, []).forEach(function(full) { FS.unlink(full); });
        Object.keys(copy.files).forEach(function(name) {
            var full = S.dir + '/' + name;
            FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
            FS.writeFile(full, copy.files[name]);
        });
        FS.writeFile(genFile, String(copy.generation));
    };
    var sync = function() {
        if (!S.loaded) return;
        if (S.saving) { S.pending = true; return; }
        S.saving = true;
        FS.syncfs(false, function(err) {
            S.saving = false;
            if (err) S.errors.push('save: ' + err); else S.saves++;
            if (S.pending) {
                S.pending = false;
                sync();
            }
        });
    };
    S.save = function() {
        if (!S.ready || S.superseded) return;
        S.generation++;
        try {
            FS.writeFile(genFile, String(S.generation));
        } catch (e) {
            S.errors.push('generation: ' + e);
        }
        writeMirror();
        sync();
    };
    var finish = function(ok) {
        S.loaded = ok;
        S.generation = readGeneration();
        var copy = readMirror();
        if (copy && copy.generation > S.generation) {
            try {
                restore(copy);
                S.generation = copy.generation;
                S.restored = true;
                sync();
            } catch (e) {
                warn('restoring the localStorage copy', e);
            }
        }
        S.mirrored = copy ? copy.generation : 0;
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

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void talvex_storage_loaded(int ok) { eng::WebStorage::finishLoad(ok != 0); }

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

bool WebStorage::superseded() { return talvex_storage_superseded() != 0; }

}  // namespace eng
