package com.hollin.enginetest;

/** The EGL the host's GL view would manage, made by a small test library (TestGl.cpp). */
final class TestGl {
    private TestGl() {}

    static native boolean makeCurrent(int width, int height, int[] bits);

    static native void loseContext();

    /** RGBA, bottom row first. */
    static native byte[] readPixels();
}
