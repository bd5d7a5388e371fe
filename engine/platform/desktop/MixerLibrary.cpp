/*
 * Loads the sound mixer at run time and looks up its functions by name into a table of pointers.
 * The first get() does the work and later calls reuse its result, so a failed load is not tried
 * again.
 */
#include "engine/platform/desktop/MixerLibrary.h"

#include <SDL.h>

#include <type_traits>

#include "engine/base/Log.h"

namespace eng {

namespace {

MixerLibrary loadMixer(bool& ok) {
    MixerLibrary m;
    void* lib = SDL_LoadObject(TALVEX_MIXER_LIBRARY);
    ok = lib != nullptr;
    if (!ok) {
        log("no sound library %s: %s", TALVEX_MIXER_LIBRARY, SDL_GetError());
        return m;
    }
    // Kept loaded for the process: chunks and music decoded by it live as long as the game.
    auto fetch = [&](auto& fn, const char* name) {
        // In a generic lambda decltype(fn) is a reference type, so the reference is stripped to
        // cast to the field's own pointer type.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
        // One missing function fails the whole load, but the lookups go on so that the log names
        // each one missing.
        if (!fn) {
            log("the sound library has no %s", name);
            ok = false;
        }
    };
    fetch(m.Init, "Mix_Init");
    fetch(m.Quit, "Mix_Quit");
    fetch(m.OpenAudio, "Mix_OpenAudio");
    fetch(m.CloseAudio, "Mix_CloseAudio");
    fetch(m.AllocateChannels, "Mix_AllocateChannels");
    fetch(m.LoadMUS, "Mix_LoadMUS");
    fetch(m.FreeMusic, "Mix_FreeMusic");
    fetch(m.PlayMusic, "Mix_PlayMusic");
    fetch(m.PauseMusic, "Mix_PauseMusic");
    fetch(m.ResumeMusic, "Mix_ResumeMusic");
    fetch(m.HaltMusic, "Mix_HaltMusic");
    fetch(m.PlayingMusic, "Mix_PlayingMusic");
    fetch(m.PausedMusic, "Mix_PausedMusic");
    fetch(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    fetch(m.FreeChunk, "Mix_FreeChunk");
    fetch(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    fetch(m.HaltChannel, "Mix_HaltChannel");
    fetch(m.Volume, "Mix_Volume");
    fetch(m.SetPanning, "Mix_SetPanning");
    return m;
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
    static bool ok = false;
    static const MixerLibrary library = loadMixer(ok);
    // A partly filled table is withheld, so callers need only check for null, not each pointer.
    return ok ? &library : nullptr;
}

}  // namespace eng
