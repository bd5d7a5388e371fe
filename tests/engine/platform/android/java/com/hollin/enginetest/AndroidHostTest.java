package com.hollin.enginetest;

import com.hollin.engine.EngineAudio;
import com.hollin.engine.LaunchAssets;
import com.hollin.talvex.JavaSideRecord;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;

/**
 * The Android library on a JVM, driven only through the native methods its host calls. Two launches
 * on one files directory, each a JVM of its own as each would be a process on a phone:
 *
 * <ol>
 *   <li>a first launch: splash, then menu; pause and resume during the splash; the back key on the
 *       menu; a lost context; Start opens the battle;
 *   <li>with a saved run planted in the store the first launch made, a second launch resumes it in
 *       the battle, where a drag merges two equal dice, and the store keeps the merged board;
 *   <li>on assets damaged since their unpacking, a launch unpacks them once more and shows the menu;
 *       on assets that stay damaged, it stops before the game makes anything;
 *   <li>on a store that cannot be opened, the launch is refused with the reason in the system log,
 *       and the process lives on;
 *   <li>walks of calls in random orders with absurd sizes (CallOrderFuzz), each in a process of its
 *       own, from a seed printed first (the environment's TALVEX_ANDROID_FUZZ_SEED replays it).
 * </ol>
 *
 * <p>System properties: talvex.library (the Android library), talvex.testGl (the EGL helper),
 * talvex.assets (the asset folder, as the host extracts it), talvex.scratch (a folder for the files
 * directory and the frames of a failed check), talvex.sqlite3 (the sqlite3 shell).
 */
public final class AndroidHostTest {
    private AndroidHostTest() {}

    public static void main(String[] args) throws Exception {
        String phase = args.length > 0 ? args[0] : "all";
        try {
            switch (phase) {
                case "all" -> runAll();
                case "first" -> LaunchChecks.firstLaunch(open());
                case "second" -> LaunchChecks.secondLaunch(open());
                case "repaired" -> {
                    StandInUnpacker unpacker = damaged(1);
                    LaunchChecks.repairedLaunch(open(unpacker, "files-repaired"), unpacker);
                }
                case "damaged" -> LaunchChecks.damagedLaunch(damaged(2));
                case "storeless" -> LaunchChecks.storelessLaunch();
                case "fuzz" -> CallOrderFuzz.run(Long.parseLong(args[1]), new File(args[2]));
                default -> throw new IllegalArgumentException("unknown phase " + phase);
            }
        } catch (AssertionError e) {
            System.err.println("FAILED (" + phase + "): " + e.getMessage());
            System.exit(1);
        }
        System.out.println("passed: " + phase);
        // The game never ends itself; the process does, as Android's would.
        System.exit(0);
    }

    static File scratch() {
        return new File(System.getProperty("talvex.scratch"));
    }

    static File filesDir() {
        return new File(scratch(), "files");
    }

    private static TestHost open() throws IOException {
        String assets = System.getProperty("talvex.assets");
        return open(again -> assets, "files");
    }

    private static TestHost open(LaunchAssets.Unpacker unpacker, String files) throws IOException {
        loadLibraries();
        TestHost host = new TestHost();
        host.launch(new File(scratch(), files).getAbsolutePath(), unpacker);
        return host;
    }

    static void loadLibraries() {
        System.load(System.getProperty("talvex.testGl"));
        System.load(System.getProperty("talvex.library"));
    }

    /** The built assets unpacked afresh into the scratch folder, damaged by the first `times` unpackings. */
    private static StandInUnpacker damaged(int times) {
        File unpacked = new File(scratch(), "unpacked");
        StoreFile.delete(unpacked);
        return new StandInUnpacker(System.getProperty("talvex.assets"), unpacked, times);
    }

    private static void runAll() throws IOException, InterruptedException {
        File files = filesDir();
        StoreFile.delete(scratch());
        Check.that(files.mkdirs(), "a fresh files directory at " + files);
        launch("first");
        StoreFile.plant(new File(files, "UserData.sqlite"), LaunchChecks.PLANTED);
        launch("second");
        List<String> board = StoreFile.board(new File(files, "UserData.sqlite"));
        Check.that(LaunchChecks.isMergedBoard(board), "the store keeps the merged board: " + board);
        launch("repaired");
        launch("damaged");
        File log = new File(scratch(), "storeless.log");
        launch("storeless", log);
        String logged = new String(java.nio.file.Files.readAllBytes(log.toPath()));
        Check.that(logged.contains("Can't open database: "), "the reason is in the system log: " + logged);
        fuzzCallOrders();
    }

    private static final int WALKS = 12;

    private static void fuzzCallOrders() throws IOException, InterruptedException {
        String given = System.getenv("TALVEX_ANDROID_FUZZ_SEED");
        long seed = given != null && !given.isEmpty() ? Long.parseLong(given) : new java.util.Random().nextLong();
        System.out.println("call-order walks from seed " + seed + " (TALVEX_ANDROID_FUZZ_SEED=" + seed
                + " replays them)");
        for (int k = 0; k < WALKS; k++) {
            File walk = new File(scratch(), "fuzz-" + k);
            File temporary = new File(walk, "tmp");
            Check.that(temporary.mkdirs(), "a fresh temporary folder at " + temporary);
            File out = new File(walk, "out.log"), err = new File(walk, "err.log");
            long walkSeed = seed + k;
            Process p = child(List.of("fuzz", Long.toString(walkSeed), walk.getAbsolutePath()))
                    .redirectOutput(out)
                    .redirectError(err)
                    .start();
            int status = p.waitFor();
            String said = read(out), logged = read(err);
            Check.that(status == 0, "walk " + walkSeed + " passes: " + said + logged);
            if (said.contains("surface before onCreate true")) {
                Check.that(logged.contains("onSurfaceCreated before onCreate"),
                        "walk " + walkSeed + ": the refused surface is in the system log");
            }
            if (said.contains("frame before a surface true")) {
                Check.that(logged.contains("onDrawFrame before a surface"),
                        "walk " + walkSeed + ": the refused frame is in the system log");
            }
        }
    }

    private static String read(File f) throws IOException {
        return new String(java.nio.file.Files.readAllBytes(f.toPath()));
    }

    private static void launch(String phase) throws IOException, InterruptedException {
        launch(phase, null);
    }

    /**
     * One launch in a JVM of its own, with this one's class path and properties; its standard error
     * (where the host's system log writes) goes to `log` when one is given.
     */
    private static void launch(String phase, File log) throws IOException, InterruptedException {
        ProcessBuilder builder = child(List.of(phase)).inheritIO();
        if (log != null) builder.redirectError(log);
        Process p = builder.start();
        Check.that(p.waitFor() == 0, "the " + phase + " launch passes");
    }

    /**
     * A JVM of its own with this one's class path and properties, running `args`; a walk's argument
     * names its folder, whose tmp/ is the child's temporary folder.
     */
    private static ProcessBuilder child(List<String> args) {
        List<String> command = new ArrayList<>();
        command.add(new File(System.getProperty("java.home"), "bin/java").getPath());
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        for (String key : new String[] {"talvex.library", "talvex.testGl", "talvex.assets", "talvex.scratch"})
            command.add("-D" + key + "=" + System.getProperty(key));
        command.add(AndroidHostTest.class.getName());
        command.addAll(args);
        ProcessBuilder builder = new ProcessBuilder(command);
        if (args.get(0).equals("fuzz")) builder.environment().put("TMPDIR", new File(args.get(2), "tmp").getPath());
        return builder;
    }

    /** Keeps the frame for a failed check, so the failure can be looked at. */
    static void keep(Frame frame, String name) {
        try {
            frame.save(new File(scratch(), name + ".png"));
        } catch (IOException e) {
            System.err.println("could not keep " + name + ": " + e.getMessage());
        }
    }

    static void recordStart() {
        JavaSideRecord.reset();
    }

    static List<String> audioCalls() {
        return EngineAudio.calls();
    }
}
