package com.hollin.engine;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

/**
 * Test stand-in of the host's audio: the same static methods the engine calls, recording each call
 * and keeping the state a real player would (the music channel, whether the output is paused).
 * Files that do not exist fail as they would on a device.
 */
public final class EngineAudio {
    private static final List<String> calls = new ArrayList<>();
    private static String music;
    private static boolean musicPaused;
    private static boolean outputPaused;
    private static int nextStream = 1;

    private EngineAudio() {}

    private static synchronized void record(String call) {
        calls.add(call);
    }

    /** Every call so far, as "method path-or-args". */
    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    public static synchronized boolean outputPaused() {
        return outputPaused;
    }

    /** Effects started since the index-th call, by their file name under sound/. */
    public static synchronized List<String> effectsSince(int index) {
        List<String> out = new ArrayList<>();
        for (String call : calls.subList(index, calls.size()))
            if (call.startsWith("playEffect ")) out.add(new File(call.substring(11)).getName());
        return out;
    }

    public static synchronized boolean playMusic(String path, boolean loop) {
        record("playMusic " + path);
        if (!new File(path).isFile()) return false;
        music = path;
        musicPaused = false;
        return true;
    }

    public static synchronized void pauseMusic() {
        record("pauseMusic");
        musicPaused = true;
    }

    public static synchronized void resumeMusic() {
        record("resumeMusic");
        musicPaused = false;
    }

    public static synchronized void stopMusic(boolean release) {
        record("stopMusic");
        music = null;
    }

    public static synchronized boolean isMusicPlaying() {
        return music != null && !musicPaused;
    }

    public static synchronized int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        if (outputPaused) {
            record("effectWhilePaused " + path);
            return 0;
        }
        record("playEffect " + path);
        return new File(path).isFile() ? nextStream++ : 0;
    }

    public static synchronized void preloadEffect(String path) {
        record("preloadEffect " + path);
    }

    public static synchronized void unloadEffect(String path) {
        record("unloadEffect " + path);
    }

    public static synchronized void stopAllEffects() {
        record("stopAllEffects");
    }

    public static synchronized void pauseOutput() {
        record("pauseOutput");
        outputPaused = true;
    }

    public static synchronized void resumeOutput() {
        record("resumeOutput");
        outputPaused = false;
    }
}
