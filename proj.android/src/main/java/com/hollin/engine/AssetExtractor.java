package com.hollin.engine;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;

/**
 * Unpacks the APK's assets into a folder on first launch and after every update of the app.
 *
 * <p>Extraction rather than a callback for each asset's bytes: every reader in the engine (images,
 * the font, the sound players, which take a file path) already works on files, the same way on
 * every backend, and the whole set is about 1.5 MB. The copy is made beside the folder and renamed
 * into place, so a launch killed halfway unpacks again instead of running on half the files.
 */
final class AssetExtractor {
    private static final String[] ROOTS = {"texture", "sound", "fonts"};
    private static final String STAMP = ".version";

    private AssetExtractor() {}

    /** The unpacked folder; {@code again} unpacks it anew even when its stamp says it is current. */
    static File extract(Context context, boolean again) throws IOException {
        File target = new File(context.getNoBackupFilesDir(), "assets");
        String version = versionOf(context);
        File stamp = new File(target, STAMP);
        if (!again && stamp.isFile() && version.equals(read(stamp))) return target;

        File fresh = new File(context.getNoBackupFilesDir(), "assets.new");
        delete(fresh);
        AssetManager assets = context.getAssets();
        for (String root : ROOTS) copy(assets, root, new File(fresh, root));
        write(new File(fresh, STAMP), version);
        File old = new File(context.getNoBackupFilesDir(), "assets.old");
        delete(old);
        if (target.exists() && !target.renameTo(old)) throw new IOException("cannot move " + target);
        if (!fresh.renameTo(target)) throw new IOException("cannot move " + fresh);
        delete(old);
        return target;
    }

    private static String versionOf(Context context) throws IOException {
        try {
            PackageInfo info = context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
            return info.getLongVersionCode() + ":" + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            throw new IOException(e);
        }
    }

    private static void copy(AssetManager assets, String path, File to) throws IOException {
        String[] children = assets.list(path);
        if (children != null && children.length > 0) {
            if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
            for (String child : children) copy(assets, path + "/" + child, new File(to, child));
            return;
        }
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
            byte[] buffer = new byte[64 * 1024];
            for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
        }
    }

    private static String read(File file) throws IOException {
        return new String(Files.readAllBytes(file.toPath()), StandardCharsets.UTF_8);
    }

    private static void write(File file, String text) throws IOException {
        try (OutputStream out = new FileOutputStream(file)) {
            out.write(text.getBytes(StandardCharsets.UTF_8));
            out.getFD().sync();
        }
    }

    private static void delete(File file) {
        File[] children = file.listFiles();
        if (children != null) for (File child : children) delete(child);
        file.delete();
    }
}
