package com.hollin.enginetest;

import com.hollin.engine.LaunchAssets;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

/**
 * Stands in for the host's AssetExtractor: unpacks a copy of the built asset folder into the scratch
 * folder. The first {@code damagedUnpackings} copies are damaged as a phone's folder can be after its
 * unpacking (a sound gone, an image cut to nothing); a stamped folder is kept unless asked again, as
 * the extractor keeps it.
 */
final class StandInUnpacker implements LaunchAssets.Unpacker {
    static final String GONE = "sound/mix.mp3";
    static final String EMPTIED = "texture/ui/playbtn.png";

    private final Path source;
    private final Path target;
    private final int damagedUnpackings;
    private int unpackings;
    final List<Boolean> asked = new ArrayList<>();

    StandInUnpacker(String source, File target, int damagedUnpackings) {
        this.source = Path.of(source);
        this.target = target.toPath();
        this.damagedUnpackings = damagedUnpackings;
    }

    @Override
    public String unpack(boolean again) throws IOException {
        asked.add(again);
        if (again || !Files.isDirectory(target)) {
            StoreFile.delete(target.toFile());
            copy();
            if (++unpackings <= damagedUnpackings) {
                Files.delete(target.resolve(GONE));
                Files.write(target.resolve(EMPTIED), new byte[0]);
            }
        }
        return target.toString();
    }

    private void copy() throws IOException {
        try (Stream<Path> all = Files.walk(source)) {
            for (Path p : (Iterable<Path>) all::iterator) {
                Path to = target.resolve(source.relativize(p).toString());
                if (Files.isDirectory(p)) {
                    Files.createDirectories(to);
                } else {
                    Files.copy(p, to);
                }
            }
        }
    }
}
