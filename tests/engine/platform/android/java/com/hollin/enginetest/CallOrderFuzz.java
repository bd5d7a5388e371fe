package com.hollin.enginetest;

import com.hollin.engine.EngineNative;
import java.io.File;
import java.io.IOException;
import java.util.Random;

/**
 * The library's native methods called in random orders with random arguments, as no real host calls
 * them but a faulty or hostile one could: surfaces before onCreate, frames without a context, a
 * second onCreate on another folder once the game runs, surface sizes up to Integer.MAX_VALUE,
 * densities and touch points that are no numbers. One walk per process (a process is what the
 * library's state lives in), from a seed.
 *
 * <p>What must hold: no surface launches the game before an onCreate took the files folder; once
 * launched, onCreate on another folder is refused and the same one taken; the store is in the files
 * folder and nowhere else (not in the other folder, not in the system's temporary folder); and the
 * library neither crashes nor, in the sanitizer build, does anything undefined.
 */
final class CallOrderFuzz {
    private static final int CALLS = 400;
    private static final int[] SIDES = {
        0, 1, -1, 360, 640, 4096, Integer.MAX_VALUE, Integer.MIN_VALUE, Integer.MAX_VALUE / 2, 1 << 24
    };
    private static final float[] DENSITIES = {
        2.0f, 1.0f, 0.0f, -1.0f, Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, 1e30f, 1e-30f
    };
    private static final float[] POINTS = {
        0, 180, 320, -1, 1e9f, -1e9f, Float.NaN, Float.POSITIVE_INFINITY, Float.MAX_VALUE, -Float.MAX_VALUE
    };

    private final Random random;
    private final String files;
    private final String other;
    private final String assets;
    private String createdOn;   // the folder of the last onCreate taken, null when none or refused since
    private String launchedOn;  // the folder the game launched on, null before its launch
    private boolean surfaceBeforeCreate;
    private boolean frameBeforeSurface;  // a frame asked for before any surface made a context
    private boolean surfaced;

    private CallOrderFuzz(long seed, File scratch) {
        random = new Random(seed);
        files = new File(scratch, "files").getAbsolutePath();
        other = new File(scratch, "other").getAbsolutePath();
        assets = System.getProperty("talvex.assets");
    }

    /** One walk in this process; `scratch` is the walk's own folder, the system's temporary one inside. */
    static void run(long seed, File scratch) throws IOException {
        AndroidHostTest.loadLibraries();
        CallOrderFuzz walk = new CallOrderFuzz(seed, scratch);
        Check.that(new File(walk.files).mkdirs() && new File(walk.other).mkdirs(), "fresh folders in " + scratch);
        Check.that(TestGl.makeCurrent(TestHost.WIDTH, TestHost.HEIGHT, EngineNative.contextAttributes()),
                "an offscreen GL ES 2 context is current");
        for (int i = 0; i < CALLS; i++) walk.call(i);
        walk.checkStores();
        System.out.println("walk " + seed + ": launched on " + walk.launchedOn + ", surface before onCreate "
                + walk.surfaceBeforeCreate + ", frame before a surface " + walk.frameBeforeSurface);
    }

    private void call(int i) {
        // A walk starts with a few calls out of order more often than not, then mostly plays.
        int op = random.nextInt(i < 8 ? 6 : 14);
        String at = "call " + i + " (op " + op + ")";
        switch (op) {
            case 0 -> surface(at);
            case 1 -> frame();
            case 2 -> EngineNative.onSurfaceChanged(pick(SIDES), pick(SIDES), pick(DENSITIES));
            case 3 -> touch();
            case 4 -> create(at);
            case 5 -> {
                EngineNative.onPause();
                EngineNative.onResume();
            }
            case 6 -> EngineNative.onBackPressed();
            case 7 -> EngineNative.assetsComplete();
            case 8 -> EngineNative.keepsScreenOn();
            case 9 -> {
                // The view's context is lost: a new one, and the surface made again on it.
                TestGl.loseContext();
                Check.that(TestGl.makeCurrent(TestHost.WIDTH, TestHost.HEIGHT, EngineNative.contextAttributes()),
                        "a new GL ES 2 context is current");
                surface(at);
            }
            default -> frame();
        }
    }

    private void frame() {
        if (!surfaced) frameBeforeSurface = true;
        EngineNative.onDrawFrame();
    }

    private void surface(String at) {
        boolean took = EngineNative.onSurfaceCreated();
        surfaced |= took;
        if (launchedOn != null) return;
        if (createdOn == null) {
            surfaceBeforeCreate = true;
            Check.that(!took, at + ": a surface before onCreate launches nothing");
        }
        if (took) launchedOn = createdOn;
    }

    private void create(String at) {
        int which = random.nextInt(3);
        String dir = which == 0 ? files : which == 1 ? other : "";
        boolean took = EngineNative.onCreate(dir, assets);
        if (launchedOn != null) {
            Check.that(took == dir.equals(launchedOn),
                    at + ": once launched, onCreate takes only the game's own folder, not "
                            + (dir.isEmpty() ? "an empty path" : dir));
            return;
        }
        Check.that(took == !dir.isEmpty(), at + ": onCreate takes a folder and refuses an empty path");
        // Before the launch the latest folder wins.
        createdOn = took ? dir : null;
    }

    private void touch() {
        int phase = random.nextInt(6) - 1;
        int pointer = random.nextBoolean() ? random.nextInt(10) : random.nextInt();
        EngineNative.onTouch(phase, pointer, pick(POINTS), pick(POINTS));
    }

    private void checkStores() {
        String temporary = System.getenv("TMPDIR");
        Check.that(temporary != null, "the walk runs with a temporary folder of its own");
        File tempStore = new File(new File(temporary, "talvex"), "UserData.sqlite");
        Check.that(!tempStore.exists(), "no store in the system's temporary folder: " + tempStore);
        for (String dir : new String[] {files, other}) {
            File store = new File(dir, "UserData.sqlite");
            boolean own = dir.equals(launchedOn);
            // A store with the game's tables in it, not an empty file.
            Check.that(own ? store.isFile() && store.length() > 0 : !store.exists(),
                    own ? "the launched game's store is in its files folder: " + store
                        : "no store where the game did not launch: " + store);
        }
    }

    private int pick(int[] values) {
        return random.nextInt(4) == 0 ? random.nextInt() : values[random.nextInt(values.length)];
    }

    private float pick(float[] values) {
        return random.nextInt(4) == 0 ? random.nextFloat() * 2000 - 500 : values[random.nextInt(values.length)];
    }
}
