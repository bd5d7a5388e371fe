#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/core/Log.h"

// clang-format off
EM_JS(void, talvex_storage_load, (const char* dir), {
    var S = Module.talvexStorage = {
        dir: UTF8ToString(dir), loaded: false, saving: false, pending: false, saves: 0, errors: []
    };
    S.save = function() {
        if (!S.loaded) return;
        if (S.saving) { S.pending = true; return; }
        S.saving = true;
        FS.syncfs(false, function(err) {
            S.saving = false;
            if (err) S.errors.push('save: ' + err); else S.saves++;
            if (S.pending) {
                S.pending = false;
                S.save();
            }
        });
    };
    var finish = function(ok) { S.loaded = ok; Module._talvex_storage_loaded(ok ? 1 : 0); };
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
    if (!ok) log("the saved game could not be loaded from the browser's storage; this visit is not kept");
    std::function<void(bool)> done = std::move(loadDone());
    loadDone() = nullptr;
    if (done) done(ok);
}

void WebStorage::save() { talvex_storage_save(); }

}  // namespace eng
