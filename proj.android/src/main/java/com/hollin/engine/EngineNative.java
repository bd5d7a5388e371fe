package com.hollin.engine;

/**
 * The engine's native methods, as the host calls them. Plain Java, so the JVM test of the native
 * library drives exactly these declarations.
 *
 * <p>Order: {@link #onCreate}, {@link #assetsComplete} and {@link #contextAttributes} before the GL
 * view's render thread exists; everything else on that thread: {@link #onSurfaceCreated} whenever a
 * new GL context is current (the first launches the game, each later one means the old context was
 * lost), {@link #onSurfaceChanged}, then {@link #onDrawFrame} once per frame, with touches, the back
 * key, pause and resume queued between frames.
 */
public final class EngineNative {
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    private EngineNative() {}

    /** The app's files directory and the folder the assets were extracted to; false if unusable. */
    public static native boolean onCreate(String filesDir, String assetDir);

    /**
     * After onCreate: whether every file the game names is in the asset folder and readable; when not,
     * the game has logged which. The host unpacks the assets again and asks once more (LaunchAssets).
     */
    public static native boolean assetsComplete();

    /** Red, green, blue, alpha, depth and stencil bits the game asks of its GL context. */
    public static native int[] contextAttributes();

    /** A GL ES 2 context is current; false when the game cannot draw or refused to launch. */
    public static native boolean onSurfaceCreated();

    /** The surface's size in pixels and the screen's density (1 at 160 dpi). */
    public static native void onSurfaceChanged(int width, int height, float density);

    /** Steps and draws one frame; false once the game has ended and the activity should finish. */
    public static native boolean onDrawFrame();

    /** One pointer's event, in surface pixels from the top left; phase is one of TOUCH_*. */
    public static native void onTouch(int phase, int pointerId, float x, float y);

    public static native void onBackPressed();

    /** The activity leaves the foreground: the game stops its frames and the sound holds still. */
    public static native void onPause();

    public static native void onResume();

    /** Whether the game asked for the screen to stay on. */
    public static native boolean keepsScreenOn();
}
