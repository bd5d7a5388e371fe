package com.hollin.enginetest;

import com.hollin.engine.EngineAudio;
import com.hollin.engine.EngineNative;
import com.hollin.engine.LaunchAssets;
import com.hollin.talvex.JavaSideRecord;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

/** What each launch must show, checked on the frames read back and on what reached the Java side. */
final class LaunchChecks {
    // The splash: the logo's plate on black. The menu: the backdrop and the green Start button.
    // The battle: the red mark of the pip-total strip where the menu has its dark title banner.
    private static final int SPLASH_BLACK = 0x000000;
    private static final int SPLASH_PLATE = 0x2c3e50;
    // A fresh store draws the backdrop's tint at random: white, or one of six shades (TransUtils).
    private static final int[] MENU_BACKDROPS = {0xffffff, 0xff9388, 0xffe574, 0xb0e980, 0x80c0e9, 0xb4b4b4, 0x686868};
    private static final int START_GREEN = 0x2ecc71;
    private static final int STRIP_RED = 0xe74c3c;
    private static final int EMPTY_CELL = 0xc6c9ca;
    private static final float START_X = 621;
    private static final float START_Y = 1880;
    private static final float SHARE_X = 417;
    private static final float SHARE_Y = 155;
    // Real seconds a scene may take to come on a busy machine: every frame's step is clamped, so when a
    // loaded machine draws slowly the game's clock runs slower than the wall's (26 s seen under a full
    // parallel suite). A bound on the wait, not a measure of speed.
    private static final double SCENE_LIMIT = 90;

    // The saved run of the second launch: two equal dice side by side and one other.
    static final List<String> PLANTED =
            List.of(StoreFile.die(0, 5, 1), StoreFile.die(6, 2, 3), StoreFile.die(7, 2, 3));
    private static final int FROM = 6;
    private static final int TO = 7;

    private LaunchChecks() {}

    static boolean near(int a, int b, int tolerance) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (Math.abs((a >> shift & 0xFF) - (b >> shift & 0xFF)) > tolerance) return false;
        return true;
    }

    static boolean isSplash(Frame f) {
        return f.shareOf(SPLASH_BLACK, 2) > 0.85 && f.shareOf(SPLASH_PLATE, 2) > 0.03;
    }

    static boolean isMenu(Frame f) {
        if (!near(f.at(START_X, START_Y - 60), START_GREEN, 12)) return false;
        for (int backdrop : MENU_BACKDROPS)
            if (f.shareOf(backdrop, 2) > 0.45) return true;
        return false;
    }

    static boolean isBattle(Frame f) {
        return near(f.at(190, 2132), STRIP_RED, 24);
    }

    /** Whether a board cell shows its empty tile rather than a die. */
    static boolean cellIsEmpty(Frame f, int cell) {
        float x = 311 + 155 * (cell % 5);
        float y = 794 + 155 * (cell / 5);
        return f.shareOf(EMPTY_CELL, 6, x - 50, y - 50, x + 50, y + 50) > 0.8;
    }

    static float cellX(int cell) {
        return 311 + 155 * (cell % 5);
    }

    static float cellY(int cell) {
        return 794 + 155 * (cell / 5);
    }

    private static boolean isDesignSizedPng(File file) {
        try {
            BufferedImage image = ImageIO.read(file);
            return image != null && image.getWidth() == (int) Frame.DESIGN_WIDTH
                    && image.getHeight() == (int) Frame.DESIGN_HEIGHT;
        } catch (IOException e) {
            return false;
        }
    }

    private static void expect(boolean ok, Frame f, String name, String what) {
        if (!ok) AndroidHostTest.keep(f, name);
        Check.that(ok, what + " (frame kept as " + name + ".png)");
    }

    /** A fresh files directory: splash, menu, pause and resume, back key, lost context, a cancelled press, Start. */
    static void firstLaunch(TestHost host) throws InterruptedException {
        Check.that(Arrays.equals(host.contextBits(), new int[] {8, 8, 8, 8, 24, 8}),
                "the game asks for RGBA 8888, 24 bits of depth and 8 of stencil: "
                        + Arrays.toString(host.contextBits()));
        host.framesUntilForeground(1.0);
        Frame splash = host.read();
        expect(isSplash(splash), splash, "splash", "the splash shows first");
        pauseAndResume(host, splash);
        host.framesUntilForeground(3.0);
        Frame menu = host.framesUntil(LaunchChecks::isMenu, SCENE_LIMIT);
        expect(isMenu(menu), menu, "menu", "the menu follows the splash");
        List<String> preloads = EngineAudio.calls().stream().filter(c -> c.startsWith("preloadEffect ")).toList();
        Check.that(preloads.size() == 10 && preloads.stream().distinct().count() == 10,
                "the splash preloaded the ten sounds once each, through the host's audio: " + preloads);

        JavaSideRecord.reset();
        host.back();
        host.frames(0.2);
        Check.that(JavaSideRecord.count() == 1 && "onBackKey".equals(JavaSideRecord.part(0, 0)),
                "the back key on the menu reaches onBackKey and nothing else (" + JavaSideRecord.count() + " calls)");

        // Share: the frame is captured into the files directory before the Java side hears of it.
        JavaSideRecord.reset();
        host.tap(SHARE_X, SHARE_Y);
        host.frames(0.3);
        Check.that(JavaSideRecord.count() == 1 && "initShareIntent".equals(JavaSideRecord.part(0, 0))
                        && "0".equals(JavaSideRecord.part(0, 1)),
                "the share button hands the best wave to initShareIntent (" + JavaSideRecord.count() + " calls)");
        Check.that(isDesignSizedPng(new File(AndroidHostTest.filesDir(), "screenshot.png")),
                "the share's screenshot.png is in the files directory at the design size");

        host.loseContext();
        host.frames(0.3);
        Frame again = host.read();
        double changed = again.differs(menu, 8);
        expect(changed < 0.005, again, "menu-after-context-loss",
                "a new context draws the menu again with every image (" + changed * 100 + " % of pixels differ)");

        // A press the system takes back (Android cancels the gesture) does not start a game.
        int before = EngineAudio.calls().size();
        host.touch(EngineNative.TOUCH_BEGAN, 3, START_X, START_Y);
        host.frames(0.1);
        host.touch(EngineNative.TOUCH_CANCELLED, 3, START_X, START_Y);
        host.frames(1.0);
        Frame stays = host.read();
        expect(isMenu(stays) && EngineAudio.effectsSince(before).isEmpty(), stays, "menu-after-cancel",
                "a cancelled press on Start leaves the menu as it was");

        host.tap(START_X, START_Y);
        Frame battle = host.framesUntil(LaunchChecks::isBattle, SCENE_LIMIT);
        expect(isBattle(battle), battle, "battle", "a touch on Start opens the battle");
        Check.that(EngineAudio.effectsSince(before).contains("btn.mp3"), "the Start button clicks");
    }

    /**
     * During the splash: the output pauses with the game, frames the view still draws while going
     * down show the same picture, and after 2.5 s away the splash carries on where it was. Its 2 s
     * end after 1.9 s in the foreground only if the time away, or a first step of more than one
     * frame, was handed to the game.
     */
    private static void pauseAndResume(TestHost host, Frame splash) throws InterruptedException {
        host.pause();
        Check.that(EngineAudio.outputPaused(), "pausing pauses the host's audio output");
        for (int i = 0; i < 3; i++) host.frame();
        Thread.sleep(2500);
        Frame still = host.read();
        expect(still.differs(splash, 0) == 0, still, "paused", "nothing moves while paused");
        host.resume();
        Check.that(!EngineAudio.outputPaused(), "resuming resumes the host's audio output");
        host.framesUntilForeground(1.9);
        Frame after = host.read();
        expect(isSplash(after), after, "resumed-splash", "after the pause the splash carries on, no fast-forward");
    }

    /** The same files directory with a saved run: the battle resumes it, and two equal dice merge. */
    static void secondLaunch(TestHost host) throws InterruptedException {
        host.framesUntilForeground(3.0);
        Frame resumed = host.framesUntil(f -> isBattle(f) && !cellIsEmpty(f, 0) && !cellIsEmpty(f, FROM)
                        && !cellIsEmpty(f, TO) && cellIsEmpty(f, 12), SCENE_LIMIT);
        expect(isBattle(resumed) && !cellIsEmpty(resumed, 0) && !cellIsEmpty(resumed, FROM)
                        && !cellIsEmpty(resumed, TO) && cellIsEmpty(resumed, 12),
                resumed, "resumed", "the second launch resumes the saved run in the battle, with its dice");

        int before = EngineAudio.calls().size();
        host.drag(cellX(FROM), cellY(FROM), cellX(TO), cellY(TO), 0.3);
        Frame merged = host.framesUntil(f -> cellIsEmpty(f, FROM) && !cellIsEmpty(f, TO), SCENE_LIMIT);
        Check.that(EngineAudio.effectsSince(before).contains("mix.mp3"), "the merge sounds");
        expect(cellIsEmpty(merged, FROM) && !cellIsEmpty(merged, TO) && !cellIsEmpty(merged, 0), merged, "merged",
                "the dragged die merged into its twin");
        pauseMidWave(host);
    }

    /**
     * A wave's jingle on the music channel, then a pause in the middle of the wave: the platform holds
     * the output still and lets it go on, and nothing else touches the sound (the game's own
     * handlers leave audio alone), so the jingle is still the channel's when the game comes back.
     */
    private static void pauseMidWave(TestHost host) throws InterruptedException {
        int before = EngineAudio.calls().size();
        host.tap(START_X, START_Y);
        host.frames(0.5);
        List<String> started = EngineAudio.calls().subList(before, EngineAudio.calls().size());
        Check.that(started.stream().anyMatch(c -> c.startsWith("playMusic ") && c.endsWith("/sound/wavestart.mp3"))
                        && EngineAudio.isMusicPlaying(),
                "the wave's jingle plays on the music channel: " + started);
        int paused = EngineAudio.calls().size();
        host.pause();
        Thread.sleep(1000);
        host.resume();
        host.frames(0.3);
        List<String> calls = EngineAudio.calls().subList(paused, EngineAudio.calls().size());
        Check.that(calls.size() >= 2 && calls.get(0).equals("pauseOutput") && calls.get(1).equals("resumeOutput")
                        && calls.stream().noneMatch(c -> c.contains("Music")),
                "pause and resume hold the output and touch nothing else: " + calls);
        Check.that(EngineAudio.isMusicPlaying(), "the jingle is still on the music channel after the pause");
    }

    /**
     * A folder damaged since its unpacking (a sound gone, an image emptied): the launch unpacks it once
     * more, and the game starts whole, with the menu's Start button drawn where it belongs.
     */
    static void repairedLaunch(TestHost host, StandInUnpacker unpacker) throws InterruptedException {
        Check.that(unpacker.asked.equals(List.of(false, true)),
                "the damaged folder was unpacked again, once: " + unpacker.asked);
        host.framesUntilForeground(3.0);
        Frame menu = host.framesUntil(LaunchChecks::isMenu, SCENE_LIMIT);
        expect(isMenu(menu), menu, "repaired-menu", "after unpacking again the menu shows with its Start button");
    }

    /** Still damaged after unpacking again: the launch stops before the game makes its view. */
    static void damagedLaunch(StandInUnpacker unpacker) throws IOException {
        AndroidHostTest.loadLibraries();
        File files = new File(AndroidHostTest.scratch(), "files-damaged");
        Check.that(!LaunchAssets.create(files.getAbsolutePath(), unpacker),
                "assets still damaged after unpacking again stop the launch");
        Check.that(unpacker.asked.equals(List.of(false, true)),
                "unpacked again once, not more: " + unpacker.asked);
        Check.that(!new File(files, "UserData.sqlite").exists(), "no store was made for a game that cannot start");
    }

    /**
     * A folder where the store should be: the first surface refuses the launch, so the activity
     * closes, and the game does not end the process; a later surface is refused the same way.
     */
    static void storelessLaunch() throws IOException {
        AndroidHostTest.loadLibraries();
        File files = new File(AndroidHostTest.scratch(), "files-storeless");
        StoreFile.delete(files);
        Check.that(new File(files, "UserData.sqlite").mkdirs(), "a folder where the store should be");
        String assets = System.getProperty("talvex.assets");
        Check.that(LaunchAssets.create(files.getAbsolutePath(), again -> assets), "onCreate takes the files folder");
        Check.that(TestGl.makeCurrent(TestHost.WIDTH, TestHost.HEIGHT, EngineNative.contextAttributes()),
                "an offscreen GL ES 2 context is current");
        Check.that(!EngineNative.onSurfaceCreated(), "a store that cannot be opened refuses the launch");
        Check.that(!EngineNative.onSurfaceCreated(), "and the next surface too, in the same living process");
    }

    /** The stored board after the merge: the other die as it was, and one die of 4 pips on the target. */
    static boolean isMergedBoard(List<String> board) {
        return board.size() == 2 && board.get(0).equals(PLANTED.get(0)) && board.get(1).startsWith(TO + ":")
                && board.get(1).endsWith(":4");
    }
}
