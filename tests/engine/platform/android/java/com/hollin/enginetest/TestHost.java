package com.hollin.enginetest;

import com.hollin.engine.EngineNative;
import com.hollin.engine.LaunchAssets;
import java.io.IOException;

/**
 * Stands in for the Android host: calls the engine's native methods in the order the activity and
 * its GL view do, on one thread (the GL view's render thread), with a frame about every 16 ms. The
 * GL context it makes current is an offscreen one of the same size a phone's surface would have.
 *
 * <p>It keeps the real time the game has been in the foreground: the engine's clock may not run
 * ahead of it.
 */
final class TestHost {
    static final int WIDTH = 360;
    static final int HEIGHT = 640;
    private static final long FRAME_NANOS = 16_000_000L;

    private long resumedAt;       // when the game last came to the foreground
    private long foregroundNanos;  // foreground time before that
    private boolean paused;
    private int[] bits;

    /** onCreate on checked assets as the activity makes it, the GL view's context, its surface: a launch. */
    void launch(String filesDir, LaunchAssets.Unpacker unpacker) throws IOException {
        Check.that(LaunchAssets.create(filesDir, unpacker), "onCreate takes the files folder and the checked assets");
        bits = EngineNative.contextAttributes();
        Check.that(TestGl.makeCurrent(WIDTH, HEIGHT, bits), "an offscreen GL ES 2 context is current");
        resumedAt = System.nanoTime();
        Check.that(EngineNative.onSurfaceCreated(), "the first surface launches the game");
        EngineNative.onSurfaceChanged(WIDTH, HEIGHT, 2.0f);
    }

    int[] contextBits() {
        return bits.clone();
    }

    /** Seconds the game has been in the foreground since launch. */
    double foregroundSeconds() {
        long now = paused ? 0 : System.nanoTime() - resumedAt;
        return (foregroundNanos + now) / 1e9;
    }

    void frame() {
        Check.that(EngineNative.onDrawFrame(), "the game goes on");
    }

    /** Frames for `seconds` of real time. */
    void frames(double seconds) {
        long end = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < end) {
            long start = System.nanoTime();
            frame();
            sleepNanos(FRAME_NANOS - (System.nanoTime() - start));
        }
    }

    /** Frames until the game has been in the foreground for `seconds` (none if it already has). */
    void framesUntilForeground(double seconds) {
        while (foregroundSeconds() < seconds) {
            long start = System.nanoTime();
            frame();
            sleepNanos(FRAME_NANOS - (System.nanoTime() - start));
        }
    }

    Frame read() {
        return new Frame(WIDTH, HEIGHT, TestGl.readPixels());
    }

    /**
     * Frames until the picture read back shows what `shown` looks for, or `limitSeconds` of real time
     * have gone; the last picture. A busy machine draws fewer frames a second and the engine clamps a
     * long one, so the game's clock can fall behind the wall's: what comes after n seconds of the game
     * is waited for, not expected after n seconds of the wall.
     */
    Frame framesUntil(java.util.function.Predicate<Frame> shown, double limitSeconds) {
        long end = System.nanoTime() + (long) (limitSeconds * 1e9);
        Frame f = read();
        while (!shown.test(f) && System.nanoTime() < end) {
            frames(0.1);
            f = read();
        }
        return f;
    }

    /** A design point as the surface pixel a finger would touch (origin top left). */
    private static float[] toSurface(float x, float y) {
        return new float[] {x * WIDTH / Frame.DESIGN_WIDTH, HEIGHT - y * HEIGHT / Frame.DESIGN_HEIGHT};
    }

    void touch(int phase, int pointer, float x, float y) {
        float[] p = toSurface(x, y);
        EngineNative.onTouch(phase, pointer, p[0], p[1]);
    }

    /** A tap by a pointer other than the first: the engine keeps Android's pointer ids. */
    void tap(float x, float y) {
        touch(EngineNative.TOUCH_BEGAN, 5, x, y);
        frames(0.05);
        touch(EngineNative.TOUCH_ENDED, 5, x, y);
        frame();
    }

    /** A finger down at one point, moved over `seconds` to another, and lifted there. */
    void drag(float x1, float y1, float x2, float y2, double seconds) {
        touch(EngineNative.TOUCH_BEGAN, 0, x1, y1);
        frame();
        int steps = 12;
        for (int i = 1; i <= steps; i++) {
            float t = i / (float) steps;
            touch(EngineNative.TOUCH_MOVED, 0, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
            frames(seconds / steps);
        }
        touch(EngineNative.TOUCH_ENDED, 0, x2, y2);
        frame();
    }

    void back() {
        EngineNative.onBackPressed();
        frame();
    }

    /** The activity's onPause: queued to the render thread, then the view stops drawing. */
    void pause() {
        EngineNative.onPause();
        foregroundNanos += System.nanoTime() - resumedAt;
        paused = true;
    }

    void resume() {
        resumedAt = System.nanoTime();
        paused = false;
        EngineNative.onResume();
    }

    /** The context is taken away with everything in it; the view makes a new one and a new surface. */
    void loseContext() {
        TestGl.loseContext();
        Check.that(TestGl.makeCurrent(WIDTH, HEIGHT, bits), "a new GL ES 2 context is current");
        Check.that(EngineNative.onSurfaceCreated(), "the new surface is taken");
        EngineNative.onSurfaceChanged(WIDTH, HEIGHT, 2.0f);
    }

    private static void sleepNanos(long nanos) {
        if (nanos <= 0) return;
        try {
            Thread.sleep(nanos / 1_000_000L, (int) (nanos % 1_000_000L));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
