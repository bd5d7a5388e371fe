// Battle effects: the eight paint-splash frames, the fire ring, the three ice stages,
// the poison and death marks, and the finger of the merge demonstration.
//
// The paint frames and the poison mark are tinted by the game, so they are white/grey.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "Art.h"
#include "Glyphs.h"
#include "Palette.h"

namespace assetgen {

namespace {

// Draws the battle-effect images, each on its own canvas that goes to the AssetWriter when
// finished. drawEffects runs the whole set and supplies the frame and stage numbers from which
// sizes and opacity are worked out. The drawing functions collect shapes in the context's current
// path, then fill or stroke them. A plain fill or stroke empties that path, while the preserve
// variants keep it for a second use, so the order of these calls matters.
constexpr double pi = std::numbers::pi;

// Fast start, slow finish: 0.25 gives about 0.58. Input should stay within 0 to 1, which is why
// callers cap it where needed.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// A fixed scatter of droplet directions, so every build draws the same splash.
struct Droplet {
    // The angle is in radians; reach and size are factors applied to each frame's own distances.
    double angle, reach, size;
};

std::vector<Droplet> droplets() {
    std::vector<Droplet> out;
    std::uint32_t state = 0x7a1u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the remaining 24 by 2^24, giving a value from 0 up to
        // but not including 1.
        return (state >> 8) / static_cast<double>(1u << 24);
    };
    for (int i = 0; i < 9; ++i) {
        // Each droplet owns a 40 degree sector and moves at most 24 degrees into it, so neighbours
        // stay at least 16 degrees apart. The braces fix the order of the three next() calls;
        // reordering them changes the splash.
        out.push_back({(i + next() * 0.6) * 2 * pi / 9, 0.75 + 0.25 * next(), 0.7 + 0.5 * next()});
    }
    return out;
}

// Expects frames 1 to 8. The core grows until frame 4 and then keeps its radius of 36 while the
// paint fades.
void drawPaintFrame(AssetWriter& out, int frame, const std::vector<Droplet>& drops) {
    constexpr int size = 120;
    constexpr double mid = size / 2.0;
    const double t = frame / 8.0;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double grow = easeOut(std::min(1.0, t * 2));
    const double core = 10 + 26 * grow;
    // Full strength up to frame 4, then 0.16 less per frame, ending at 0.36 on frame 8.
    const double alpha = frame <= 4 ? 1.0 : 1.0 - (frame - 4) * 0.16;
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    circle(cr, mid, mid, core);
    for (int i = 0; i < 6; ++i) {
        const double a = i * pi / 3 + 0.4;
        // The six lumps reach 1.16 times the core radius, which breaks up the round outline.
        circle(cr, mid + std::cos(a) * core * 0.8, mid + std::sin(a) * core * 0.8, core * 0.36);
    }
    // Filling the core and lumps as one path keeps their overlaps at the same alpha; separate
    // fills would show darker seams once the paint is translucent.
    cairo_fill(cr);
    for (const Droplet& d : drops) {
        // Droplets keep moving outward after the core stops growing, and shrink as t rises.
        const double reach = (core + 6 + 18 * easeOut(t)) * d.reach;
        const double r = std::max(1.5, 7 * d.size * (1.1 - t * 0.7));
        circle(cr, mid + std::cos(d.angle) * reach, mid + std::sin(d.angle) * reach, r);
    }
    cairo_fill(cr);
    out.png(c, "texture/effect/paint/" + std::to_string(frame) + ".png");
}

// 200 across: radius 100 at scale 1 is the splash radius the game scales it to.
void drawFireRing(AssetWriter& out) {
    constexpr int size = 200;
    constexpr double mid = size / 2.0;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    cairo_pattern_t* g = cairo_pattern_create_radial(mid, mid, 0, mid, mid, mid);
    cairo_pattern_add_color_stop_rgba(g, 0.0, 0.95, 0.61, 0.07, 0.05);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 0.95, 0.61, 0.07, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 0.91, 0.30, 0.24, 0.6);
    circle(cr, mid, mid, mid - 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the gradient, so this only gives up the local one.
    cairo_pattern_destroy(g);
    // The 8 wide stroke on radius 95 covers 91 to 99, ending exactly at the edge of the gradient
    // disc.
    circle(cr, mid, mid, mid - 5);
    setColour(cr, palette::dice[0]);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    out.png(c, "texture/effect/fire/effect.png");
}

// Adds a diamond to the path without painting it. Points are transformed as they are added, so the
// restore undoes the rotation but leaves the shape in place.
void crystal(cairo_t* cr, double x, double y, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, -s);
    cairo_line_to(cr, s * 0.35, 0);
    cairo_line_to(cr, 0, s);
    cairo_line_to(cr, -s * 0.35, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Stage 1 frosts the corners, stage 2 glazes the face, stage 3 seals the enemy in ice.
void drawIce(AssetWriter& out, int stage) {
    constexpr int size = 130;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    roundRect(cr, 4, 4, size - 8, size - 8, 26);
    // Both opacities rise with the stage: the fill goes 0.28, 0.44, 0.60 and the outline 0.70,
    // 0.85, 1.0.
    setColour(cr, palette::frost, 0.12 + 0.16 * stage);
    cairo_fill_preserve(cr);
    setColour(cr, rgb(214, 234, 248), 0.55 + 0.15 * stage);
    cairo_set_line_width(cr, 3 + 2 * stage);
    cairo_stroke(cr);
    const double corners[4][2] = {{14, 14}, {size - 14.0, 14}, {14, size - 14.0}, {size - 14.0, size - 14.0}};
    setColour(cr, palette::white, 0.9);
    for (int i = 0; i < 4; ++i) {
        // Stage 1 puts two crystals of sizes 13 and 10 in each corner; stage 3 puts four, from 23
        // down to 14, each turned a further 0.7 radians.
        for (int k = 0; k < stage + 1; ++k) {
            crystal(cr, corners[i][0], corners[i][1], 8 + 5 * stage - 3 * k, i * pi / 2 + k * 0.7);
        }
    }
    cairo_fill(cr);
    if (stage == 3) {
        // Two open cracks; the second move_to keeps them from being joined.
        cairo_move_to(cr, 24, 40);
        cairo_line_to(cr, 50, 62);
        cairo_line_to(cr, 44, 88);
        cairo_move_to(cr, 104, 30);
        cairo_line_to(cr, 84, 58);
        setColour(cr, palette::white, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    out.png(c, "texture/effect/ice/" + std::to_string(stage) + ".png");
}

// A ring of bubbles round the enemy, leaving its number clear; tinted green by the game.
void drawPoisonMark(AssetWriter& out) {
    constexpr int size = 130;
    constexpr double mid = size / 2.0;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2 * pi / 10;
        // The radii cycle through 7, 11 and 15.
        const double r = 7 + 4 * ((i * 7) % 3);
        // Larger bubbles sit slightly further in. The largest still ends 62.5 from the centre,
        // inside the 65 available, and leaves a clear middle of radius 32.5.
        const double reach = 52 - r * 0.3;
        circle(cr, mid + std::cos(a) * reach, mid + std::sin(a) * reach, r);
    }
    setColour(cr, rgb(235, 235, 235), 0.9);
    cairo_fill(cr);
    // The highlights need a second pass because they have another colour. The radius and reach
    // formulas must match the first loop, or the highlights leave their bubbles.
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2 * pi / 10;
        const double r = 7 + 4 * ((i * 7) % 3);
        const double reach = 52 - r * 0.3;
        circle(cr, mid + std::cos(a) * reach - r * 0.3, mid + std::sin(a) * reach - r * 0.3, r * 0.3);
    }
    setColour(cr, palette::white);
    cairo_fill(cr);
    out.png(c, "texture/effect/poison/mark.png");
}

// Pixels a design unit of the images the game shows enlarged.
constexpr int kEnlargedDensity = 2;

// The game shows it at one and a half times its size: drawn at two pixels a unit.
void drawDeathMark(AssetWriter& out) {
    constexpr int size = 80;
    Canvas c(size * kEnlargedDensity, size * kEnlargedDensity);
    cairo_t* cr = c.cr();
    cairo_scale(cr, kEnlargedDensity, kEnlargedDensity);
    circle(cr, size / 2.0, size / 2.0, size / 2.0 - 2);
    setColour(cr, palette::night);
    cairo_fill(cr);
    setColour(cr, palette::white);
    glyph::skull(cr, size / 2.0, size / 2.0 + 1, 60);
    out.png(c, "texture/effect/death/mark.png", kEnlargedDensity);
}

// Placed by its top-left corner on a die, so the fingertip is in that corner. Shown at one and a half
// times its size: drawn at two pixels a unit.
void drawFinger(AssetWriter& out) {
    constexpr int w = 100;
    constexpr int h = 120;
    Canvas c(w * kEnlargedDensity, h * kEnlargedDensity);
    cairo_t* cr = c.cr();
    cairo_scale(cr, kEnlargedDensity, kEnlargedDensity);
    cairo_save(cr);
    cairo_translate(cr, 10, 8);
    cairo_rotate(cr, -pi / 7);
    roundRect(cr, -10, -2, 26, 70, 13);
    roundRect(cr, -12, 48, 72, 64, 24);
    cairo_restore(cr);
    setColour(cr, palette::ink);
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::white);
    cairo_fill(cr);
    out.png(c, "texture/howto/finger.png", kEnlargedDensity);
}

}  // namespace

void drawEffects(AssetWriter& out) {
    // One list serves all frames, so each droplet keeps its direction through the animation.
    const std::vector<Droplet> drops = droplets();
    for (int frame = 1; frame <= 8; ++frame) {
        drawPaintFrame(out, frame, drops);
    }
    drawFireRing(out);
    for (int stage = 1; stage <= 3; ++stage) {
        drawIce(out, stage);
    }
    drawPoisonMark(out);
    drawDeathMark(out);
    drawFinger(out);
}

}  // namespace assetgen
