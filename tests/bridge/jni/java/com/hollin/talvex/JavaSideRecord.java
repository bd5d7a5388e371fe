package com.hollin.talvex;

import java.util.ArrayList;
import java.util.List;

/** What the test classes of the Java side received, in order, for the native test to read back. */
public final class JavaSideRecord {
    private static final List<String[]> calls = new ArrayList<>();

    private JavaSideRecord() {}

    static synchronized void add(String... methodAndArgs) {
        calls.add(methodAndArgs.clone());
    }

    public static synchronized void reset() {
        calls.clear();
    }

    public static synchronized int count() {
        return calls.size();
    }

    /** Part k of call i: 0 is the method name, 1.. the arguments as received (ints in decimal). */
    public static synchronized String part(int i, int k) {
        String[] call = calls.get(i);
        return k < call.length ? call[k] : null;
    }

    public static synchronized int parts(int i) {
        return calls.get(i).length;
    }
}
