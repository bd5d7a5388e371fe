/*
 * Plays music and effects through JavaScript functions that share one state object,
 * Module.talvexAudio, which open creates; the C++ methods convert arguments and record or log the
 * result. A path is first decoded into a buffer, and each start then makes a new source node from
 * that buffer. Music is kept as a wanted track with an offset, so it can be asked for before its
 * buffer is ready and starts when decoding ends. Apart from setAway, the calls need a successful
 * open first.
 */
#include "engine/platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <memory>

#include "engine/base/Log.h"

// clang-format off
EM_JS(int, talvex_audio_open, (const char* assetDir), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var A = Module.talvexAudio = {
        ctx: new Ctx(), root: UTF8ToString(assetDir), buffers: {}, decoding: {}, failed: {},
        effects: {}, nextId: 1, music: null, unlocked: false
    };
    var kinds = ['touchend', 'mouseup', 'click'];
    var unlock = function() {
        // The listeners go only once the context really runs, so a gesture the browser did not
        // accept leaves them in place for the next one.
        A.ctx.resume().then(function() {
            if (A.ctx.state !== 'running') return;
            A.unlocked = true;
            kinds.forEach(function(k) { document.removeEventListener(k, unlock, true); });
        }, function() {});
    };
    kinds.forEach(function(k) { document.addEventListener(k, unlock, true); });
    A.decode = function(path) {
        // True means decoded or on the way; false only that the file could not be read. A failed
        // decode leaves neither entry, so asking again tries again.
        if (A.buffers[path] || A.decoding[path]) return true;
        var bytes;
        try { bytes = FS.readFile(A.root + path); } catch (e) { A.failed[path] = 'missing'; return false; }
        A.decoding[path] = true;
        // decodeAudioData detaches the buffer it is given, so it gets its own copy of exactly the
        // file's bytes.
        var data = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        A.ctx.decodeAudioData(data).then(function(buffer) {
            delete A.decoding[path];
            A.buffers[path] = buffer;
            // Music asked for during the decode starts here, unless another track has replaced it
            // or it was paused meanwhile.
            if (A.music && A.music.path === path) A.startMusic();
        }, function(err) {
            delete A.decoding[path];
            A.failed[path] = String(err);
        });
        return true;
    };
    // Starts the wanted music from its kept offset, once its buffer is there.
    A.startMusic = function() {
        var m = A.music;
        if (!m || m.paused || m.source || m.ended) return;
        var buffer = A.buffers[m.path];
        if (!buffer) return;
        var src = A.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = m.loop;
        src.connect(A.ctx.destination);
        // A looped track may have run past its length: 75 seconds into a 30 second buffer resume
        // at 15. Started at context time 100, startedAt becomes 85, so a pause at 110 keeps offset
        // 25.
        var offset = m.offset % buffer.duration;
        // onended also fires after stop(). stopMusicSource clears m.source first, so only a track
        // that ran out by itself is marked as ended.
        src.onended = function() {
            if (m.source !== src) return;
            m.source = null;
            m.ended = true;
        };
        src.start(0, offset);
        m.source = src;
        m.startedAt = A.ctx.currentTime - offset;
    };
    A.stopMusicSource = function() {
        var m = A.music;
        if (!m || !m.source) return;
        var src = m.source;
        m.source = null;
        src.stop();
    };
    try {
        // A missing sound folder makes readdir throw; nothing is decoded ahead then, and open
        // still succeeds.
        FS.readdir(A.root + 'sound').filter(function(n) { return n.slice(-4) === '.mp3'; }).sort()
            .forEach(function(n) { A.decode('sound/' + n); });
    } catch (e) {}
    return 1;
});

// The track is stored before decode is called, so the decode's callback can find it. A result of 1
// means the file was found, not that it sounds yet; 0 leaves no music, the previous track being
// stopped already.
EM_JS(int, talvex_audio_music, (const char* path, int loop), {
    var A = Module.talvexAudio;
    A.stopMusicSource();
    var p = UTF8ToString(path);
    A.music = {path: p, loop: !!loop, offset: 0, paused: false, ended: false, source: null};
    if (!A.decode(p)) { A.music = null; return 0; }
    A.startMusic();
    return 1;
});

// Sources cannot be restarted once stopped, so a pause keeps only the position and resuming builds
// a new source. A track still waiting for its buffer keeps its old offset.
EM_JS(void, talvex_audio_pause_music, (), {
    var A = Module.talvexAudio, m = A.music;
    if (!m || m.paused) return;
    if (m.source) m.offset = A.ctx.currentTime - m.startedAt;
    A.stopMusicSource();
    m.paused = true;
});

EM_JS(void, talvex_audio_resume_music, (), {
    var A = Module.talvexAudio, m = A.music;
    if (!m || !m.paused) return;
    m.paused = false;
    A.startMusic();
});

// With release set the decoded buffer is dropped too, and the next play of that path decodes the
// file again.
EM_JS(void, talvex_audio_stop_music, (int release), {
    var A = Module.talvexAudio;
    if (!A.music) return;
    A.stopMusicSource();
    if (release) delete A.buffers[A.music.path];
    A.music = null;
});

// Music still waiting for its decode or for the first gesture counts as playing.
EM_JS(int, talvex_audio_music_playing, (), {
    var m = Module.talvexAudio.music;
    return m && !m.paused && !m.ended ? 1 : 0;
});

// An effect whose buffer is not there yet is not played late: this call only begins the decode and
// returns 0. The pitch is a playback rate, so it changes the length as well, and zero or less
// plays at normal speed.
EM_JS(int, talvex_audio_effect, (const char* path, int loop, float pitch, float pan, float gain), {
    var A = Module.talvexAudio;
    var p = UTF8ToString(path);
    var buffer = A.buffers[p];
    if (!buffer) { A.decode(p); return 0; }
    // Effects asked for before sound is allowed would all sound at once when it is: they are dropped.
    if (A.ctx.state !== 'running') return 0;
    var src = A.ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = !!loop;
    src.playbackRate.value = pitch > 0 ? pitch : 1;
    var volume = A.ctx.createGain();
    volume.gain.value = Math.min(Math.max(gain, 0), 1);
    if (pan !== 0 && A.ctx.createStereoPanner) {
        // The chain is source, panner, gain, output; a centred effect, or a browser without a
        // stereo panner, skips the panner.
        var panner = A.ctx.createStereoPanner();
        panner.pan.value = Math.min(Math.max(pan, -1), 1);
        src.connect(panner);
        panner.connect(volume);
    } else {
        src.connect(volume);
    }
    volume.connect(A.ctx.destination);
    var id = A.nextId++;
    A.effects[id] = src;
    src.onended = function() { delete A.effects[id]; };
    src.start();
    return id;
});

EM_JS(void, talvex_audio_preload, (const char* path), {
    Module.talvexAudio.decode(UTF8ToString(path));
});

EM_JS(void, talvex_audio_unload, (const char* path), {
    delete Module.talvexAudio.buffers[UTF8ToString(path)];
});

// Away, the output is suspended whatever plays; back, it runs again if it ran before or sound has
// been allowed since (a context the browser still holds back stays so until the first touch).
EM_JS(void, talvex_audio_away, (int away), {
    var A = Module.talvexAudio;
    if (!A) return;
    if (away) {
        // A second away must not overwrite ranBefore, since the context is suspended by then and
        // would read as not having run.
        if (A.away) return;
        A.away = true;
        A.ranBefore = A.ctx.state === 'running';
        A.ctx.suspend().catch(function() {});
    } else if (A.away) {
        A.away = false;
        if (A.ranBefore || A.unlocked) A.ctx.resume().catch(function() {});
    }
});

// Each stopped source still fires onended later; ids are not reused, so its delete cannot remove a
// newer effect.
EM_JS(void, talvex_audio_stop_effects, (), {
    var A = Module.talvexAudio;
    Object.keys(A.effects).forEach(function(id) { A.effects[id].stop(); });
    A.effects = {};
});
// clang-format on

namespace eng {

bool WebAudio::open(const std::string& assetDir) { return talvex_audio_open(assetDir.c_str()) != 0; }

void WebAudio::playMusic(const std::string& path, bool loop) {
    if (talvex_audio_music(path.c_str(), loop ? 1 : 0))
        recordStart("music", path);
    else
        log("music %s: not in the assets", path.c_str());
}

void WebAudio::pauseMusic() { talvex_audio_pause_music(); }

void WebAudio::resumeMusic() { talvex_audio_resume_music(); }

void WebAudio::stopMusic(bool releaseData) { talvex_audio_stop_music(releaseData ? 1 : 0); }

bool WebAudio::isMusicPlaying() const { return talvex_audio_music_playing() != 0; }

// Ids start at 1, so 0 is free to mean that nothing was started, and such a call is not recorded.
unsigned WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    int id = talvex_audio_effect(path.c_str(), loop ? 1 : 0, pitch, pan, gain);
    if (id <= 0) return 0;
    recordStart("effect", path);
    return unsigned(id);
}

void WebAudio::preloadEffect(const std::string& path) { talvex_audio_preload(path.c_str()); }

void WebAudio::unloadEffect(const std::string& path) { talvex_audio_unload(path.c_str()); }

void WebAudio::stopAllEffects() { talvex_audio_stop_effects(); }

void WebAudio::setAway(bool away) { talvex_audio_away(away ? 1 : 0); }

// Installed only after open succeeds, because the playing calls use the state object without
// checking for it.
void installWebAudio(const std::string& assetDir) {
    auto audio = std::make_unique<WebAudio>();
    if (audio->open(assetDir))
        Audio::install(std::move(audio));
    else
        log("no Web Audio in this browser: the game is silent");
}

}  // namespace eng
