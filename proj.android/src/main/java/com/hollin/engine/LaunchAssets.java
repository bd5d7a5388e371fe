package com.hollin.engine;

import java.io.IOException;

/**
 * Hands the game its files directory and asset folder, with the assets checked by the game first. The
 * unpacked folder is trusted by its version stamp alone, so a file deleted or cut short since (storage
 * cleaned up, a write the system killed) would start a game drawn with holes: on such a folder the
 * assets are unpacked once more from the APK, and a folder still incomplete after that stops the launch
 * with the game's log line naming what is missing.
 *
 * <p>Plain Java (the unpacking is handed in), so the JVM test runs this very decision.
 */
public final class LaunchAssets {
    /** Unpacks the APK's assets and returns their folder; {@code again} unpacks even over a stamped one. */
    public interface Unpacker {
        String unpack(boolean again) throws IOException;
    }

    private LaunchAssets() {}

    /** EngineNative.onCreate on checked assets; false when the game cannot start (the game logged why). */
    public static boolean create(String filesDir, Unpacker unpacker) throws IOException {
        if (!EngineNative.onCreate(filesDir, unpacker.unpack(false))) return false;
        if (EngineNative.assetsComplete()) return true;
        return EngineNative.onCreate(filesDir, unpacker.unpack(true)) && EngineNative.assetsComplete();
    }
}
