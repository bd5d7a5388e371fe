package com.hollin.enginetest;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/** One frame read back from the surface, addressed in design units (origin bottom left). */
final class Frame {
    static final float DESIGN_WIDTH = 1242;
    static final float DESIGN_HEIGHT = 2208;

    final int width;
    final int height;
    private final byte[] rgba;  // bottom row first

    Frame(int width, int height, byte[] rgba) {
        this.width = width;
        this.height = height;
        this.rgba = rgba;
    }

    /** The pixel at a design point, as 0xRRGGBB. */
    int at(float x, float y) {
        int px = Math.min(width - 1, Math.max(0, (int) (x * width / DESIGN_WIDTH)));
        int py = Math.min(height - 1, Math.max(0, (int) (y * height / DESIGN_HEIGHT)));
        int i = (py * width + px) * 4;
        return (rgba[i] & 0xFF) << 16 | (rgba[i + 1] & 0xFF) << 8 | (rgba[i + 2] & 0xFF);
    }

    /** Share of pixels whose channels differ from the other frame's by more than `tolerance`. */
    double differs(Frame other, int tolerance) {
        int changed = 0;
        for (int i = 0; i < rgba.length; i += 4) {
            for (int c = 0; c < 3; c++) {
                if (Math.abs((rgba[i + c] & 0xFF) - (other.rgba[i + c] & 0xFF)) > tolerance) {
                    changed++;
                    break;
                }
            }
        }
        return changed / (double) (width * height);
    }

    /** Share of pixels of one colour (within `tolerance` on each channel). */
    double shareOf(int rgb, int tolerance) {
        int same = 0;
        for (int i = 0; i < rgba.length; i += 4) {
            if (Math.abs((rgba[i] & 0xFF) - (rgb >> 16 & 0xFF)) <= tolerance
                    && Math.abs((rgba[i + 1] & 0xFF) - (rgb >> 8 & 0xFF)) <= tolerance
                    && Math.abs((rgba[i + 2] & 0xFF) - (rgb & 0xFF)) <= tolerance)
                same++;
        }
        return same / (double) (width * height);
    }

    /** The same, within the design rectangle from (x0, y0) to (x1, y1). */
    double shareOf(int rgb, int tolerance, float x0, float y0, float x1, float y1) {
        int same = 0, all = 0;
        for (float y = y0; y < y1; y += DESIGN_HEIGHT / height) {
            for (float x = x0; x < x1; x += DESIGN_WIDTH / width) {
                all++;
                if (LaunchChecks.near(at(x, y), rgb, tolerance)) same++;
            }
        }
        return all == 0 ? 0 : same / (double) all;
    }

    void save(File file) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int i = ((height - 1 - y) * width + x) * 4;
                image.setRGB(x, y, (rgba[i] & 0xFF) << 16 | (rgba[i + 1] & 0xFF) << 8 | (rgba[i + 2] & 0xFF));
            }
        }
        ImageIO.write(image, "png", file);
    }
}
