package com.hollin.enginetest;

/** The test's assertions: a failed one names what was expected and ends the launch with status 1. */
final class Check {
    private Check() {}

    static void that(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }
}
