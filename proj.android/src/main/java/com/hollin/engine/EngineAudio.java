package com.hollin.engine;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The engine's sound: one music channel on a MediaPlayer and effects on a SoundPool, all called
 * statically from the engine on the GL thread with the extracted files' paths. Nothing here throws
 * back into native code: a file that cannot play is logged and the game goes on silently.
 */
public final class EngineAudio {
    private static final String TAG = "Talvex";
    private static final int MAX_STREAMS = 8;

    private static SoundPool pool;
    private static final Map<String, Integer> sounds = new HashMap<>();
    private static final Set<Integer> loaded = new HashSet<>();
    // Streams started since the last stop of all effects (finished ones are harmless to stop).
    private static final Set<Integer> streams = new HashSet<>();
    private static MediaPlayer music;
    private static boolean musicPaused;
    private static boolean outputPaused;

    private EngineAudio() {}

    private static SoundPool pool() {
        if (pool == null) {
            AudioAttributes attributes = new AudioAttributes.Builder()
                    .setUsage(AudioAttributes.USAGE_GAME)
                    .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                    .build();
            pool = new SoundPool.Builder().setMaxStreams(MAX_STREAMS).setAudioAttributes(attributes).build();
            pool.setOnLoadCompleteListener((p, id, status) -> {
                if (status == 0) synchronized (loaded) { loaded.add(id); }
            });
        }
        return pool;
    }

    public static boolean playMusic(String path, boolean loop) {
        stopMusic(true);
        try {
            MediaPlayer player = new MediaPlayer();
            player.setDataSource(path);
            player.setLooping(loop);
            player.prepare();
            if (!outputPaused) player.start();
            music = player;
            musicPaused = false;
            return true;
        } catch (Exception e) {
            Log.w(TAG, "music " + path + " cannot play", e);
            return false;
        }
    }

    public static void pauseMusic() {
        if (music == null || musicPaused) return;
        musicPaused = true;
        if (music.isPlaying()) music.pause();
    }

    public static void resumeMusic() {
        if (music == null || !musicPaused) return;
        musicPaused = false;
        if (!outputPaused) music.start();
    }

    public static void stopMusic(boolean release) {
        if (music == null) return;
        try {
            music.stop();
        } catch (IllegalStateException e) {
            // never started: nothing to stop
        }
        // A stopped player needs preparing again to play, so it is let go either way.
        music.release();
        music = null;
        musicPaused = false;
    }

    public static boolean isMusicPlaying() {
        return music != null && !musicPaused && (music.isPlaying() || outputPaused);
    }

    public static int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        if (outputPaused) return 0;
        Integer id = sounds.get(path);
        if (id == null) {
            preloadEffect(path);
            return 0;  // it plays from the next time on, once loaded
        }
        synchronized (loaded) {
            if (!loaded.contains(id)) return 0;
        }
        float g = Math.max(0f, Math.min(1f, gain));
        float p = Math.max(-1f, Math.min(1f, pan));
        float left = g * Math.min(1f, 1f - p);
        float right = g * Math.min(1f, 1f + p);
        int stream = pool().play(id, left, right, 1, loop ? -1 : 0, Math.max(0.5f, Math.min(2f, pitch)));
        if (stream <= 0) return 0;
        streams.add(stream);
        return stream;
    }

    public static void preloadEffect(String path) {
        if (sounds.containsKey(path)) return;
        int id = pool().load(path, 1);
        if (id > 0) sounds.put(path, id);
        else Log.w(TAG, "effect " + path + " cannot load");
    }

    public static void unloadEffect(String path) {
        Integer id = sounds.remove(path);
        if (id == null) return;
        pool().unload(id);
        synchronized (loaded) { loaded.remove(id); }
    }

    public static void stopAllEffects() {
        if (pool != null) for (int stream : streams) pool.stop(stream);
        streams.clear();
    }

    public static void pauseOutput() {
        if (outputPaused) return;
        outputPaused = true;
        if (music != null && music.isPlaying()) music.pause();
        if (pool != null) pool.autoPause();
    }

    public static void resumeOutput() {
        if (!outputPaused) return;
        outputPaused = false;
        if (music != null && !musicPaused) music.start();
        if (pool != null) pool.autoResume();
    }
}
