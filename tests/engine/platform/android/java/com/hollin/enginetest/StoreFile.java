package com.hollin.enginetest;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** The game's store in the files directory, planted and read with the sqlite3 shell. */
final class StoreFile {
    static final int CELLS = 25;
    // Above the beginner's best wave: a resumed run shows no how-to, tutorial finger or balloons.
    private static final int VETERAN_BEST = 30;

    private StoreFile() {}

    /** A die on the board: "cell:colour:pips". */
    static String die(int cell, int colour, int pips) {
        return cell + ":" + colour + ":" + pips;
    }

    /** A saved run in progress on wave 1 with no coins and exactly these dice, as a launch resumes it. */
    static void plant(File store, List<String> dice) throws IOException, InterruptedException {
        Check.that(store.isFile(), "the first launch made the store " + store);
        StringBuilder cells = new StringBuilder();
        for (int c = 0; c < CELLS; c++) {
            String found = null;
            for (String d : dice)
                if (d.startsWith(c + ":")) found = d;
            String[] p = found == null ? new String[] {"", "1", "1"} : found.split(":");
            if (c > 0) cells.append(", ");
            cells.append("DICE").append(c).append("EXIST = ").append(found == null ? 0 : 1);
            cells.append(", DICE").append(c).append("COLORTYPE = ").append(p[1]);
            cells.append(", DICE").append(c).append("LEVEL = ").append(p[2]);
        }
        sql(store, "UPDATE JINGUENMAN SET DATA = 0 WHERE NAME = 'NEWGAMEMAN';\n"
                + "UPDATE JINGUENMAN SET DATA = " + VETERAN_BEST + " WHERE NAME = 'QBESTSDDA';\n"
                + "UPDATE GRDTBLE SET STAGE = 1, COIN = 0, SPAWNCNT = 1, " + cells + " WHERE ID = 0;\n");
    }

    /** The stored board's dice, in cell order. */
    static List<String> board(File store) throws IOException, InterruptedException {
        StringBuilder query = new StringBuilder("SELECT ");
        for (int c = 0; c < CELLS; c++) {
            if (c > 0) query.append(" || ' ' || ");
            query.append("DICE").append(c).append("EXIST || ':' || DICE").append(c).append("COLORTYPE || ':' || DICE")
                    .append(c).append("LEVEL");
        }
        query.append(" FROM GRDTBLE WHERE ID = 0;\n");
        String[] cells = sql(store, query.toString()).trim().split(" ");
        List<String> dice = new ArrayList<>();
        for (int c = 0; c < cells.length; c++) {
            String[] p = cells[c].split(":");
            if (p.length == 3 && p[0].equals("1")) dice.add(die(c, Integer.parseInt(p[1]), Integer.parseInt(p[2])));
        }
        return dice;
    }

    private static String sql(File store, String statements) throws IOException, InterruptedException {
        Process p = new ProcessBuilder(System.getProperty("talvex.sqlite3", "sqlite3"), store.getPath())
                .redirectErrorStream(true)
                .start();
        p.getOutputStream().write(statements.getBytes(StandardCharsets.UTF_8));
        p.getOutputStream().close();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        Check.that(p.waitFor() == 0, "sqlite3 runs on " + store + ": " + out);
        return out;
    }

    static void delete(File file) {
        File[] children = file.listFiles();
        if (children != null)
            for (File child : children) delete(child);
        file.delete();
    }
}
