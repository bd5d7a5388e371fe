// The six element balloons: a speech balloon with the element's name, a picture of
// what it does and a few words. The tail's tip is the bottom centre, where the game
// anchors it; the name sits exactly where the board writes the same word over it.
#include <array>
#include <numbers>
#include <string>

#include "Art.h"
#include "Glyphs.h"
#include "Palette.h"

namespace assetgen {

namespace {

// The pictures below use fixed coordinates on this 300 by 360 canvas, with 150 as the middle, so
// changing the width or height means moving them as well.
constexpr int kW = 300;
constexpr int kH = 360;
// The body ends here and leaves the 44 rows beneath for the tail.
constexpr double kBodyBottom = 316;

struct Element {
    const char* name;
    const char* words;
};

// The position is the element's index: it also picks the colour in palette::dice, the function in
// pictures and the number in the file name. Reordering one list without the others mixes up the
// balloons.
constexpr std::array<Element, 6> kElements = {{
    {"Splash", "Hits every enemy near"},
    {"Chain", "Jumps to other enemies"},
    {"Slow", "Slows enemies for good"},
    {"Poisoned", "Damage every second"},
    {"Death", "May kill at once"},
    {"Fast", "Shoots faster"},
}};

// Centred on (cx, cy) with side s. It leaves the source colour red, so a caller that goes on in
// the element's colour has to set it again.
void enemy(cairo_t* cr, double cx, double cy, double s) {
    roundRect(cr, cx - s / 2, cy - s / 2, s, s, s * 0.2);
    setColour(cr, rgb(255, 60, 58));
    cairo_fill(cr);
}

void balloonShape(cairo_t* cr, Rgb colour) {
    constexpr double pi = std::numbers::pi;
    constexpr double l = 5, t = 5, r = kW - 5, b = kBodyBottom, rad = 30, cx = kW / 2.0;
    // The inset of 5 leaves room for the outline: half of its width of 6 falls outside the path,
    // reaching 2 from the canvas edge.
    cairo_move_to(cr, l + rad, t);
    cairo_arc(cr, r - rad, t + rad, rad, -pi / 2, 0);
    // cairo_arc joins the current point to the arc's start with a straight line, so the sides need
    // no line calls of their own. The outline runs clockwise from the top left.
    cairo_arc(cr, r - rad, b - rad, rad, 0, pi / 2);
    cairo_line_to(cr, cx + 22, b);
    // The tail is 44 wide where it leaves the body, from x 172 to 128, and its path comes to a
    // point at (150, 356).
    cairo_line_to(cr, cx, kH - 4);
    cairo_line_to(cr, cx - 22, b);
    cairo_arc(cr, l + rad, b - rad, rad, pi / 2, pi);
    cairo_arc(cr, l + rad, t + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(cr);
    setColour(cr, palette::white);
    cairo_fill_preserve(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void splashPicture(cairo_t* cr, Rgb colour) {
    circle(cr, 150, 175, 78);
    setColour(cr, colour, 0.18);
    cairo_fill_preserve(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    enemy(cr, 98, 140, 30);
    enemy(cr, 204, 150, 30);
    enemy(cr, 120, 226, 30);
    setColour(cr, colour);
    glyph::flame(cr, 160, 180, 80);
}

void chainPicture(cairo_t* cr, Rgb colour) {
    const double pts[3][2] = {{78, 220}, {150, 125}, {222, 215}};
    for (int i = 0; i < 2; ++i) {
        // Each link bends twice around its midpoint to look like lightning. The first runs from
        // (78, 220) through (100, 180.5) and (128, 164.5) to (150, 125).
        const double mx = (pts[i][0] + pts[i + 1][0]) / 2;
        const double my = (pts[i][1] + pts[i + 1][1]) / 2;
        cairo_move_to(cr, pts[i][0], pts[i][1]);
        cairo_line_to(cr, mx - 14, my + 8);
        cairo_line_to(cr, mx + 14, my - 8);
        cairo_line_to(cr, pts[i + 1][0], pts[i + 1][1]);
    }
    setColour(cr, colour);
    cairo_set_line_width(cr, 9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The enemies go on after the stroke so that they cover the ends of the links; the bolt then
    // lies on top of the middle one.
    for (const auto& p : pts) {
        enemy(cr, p[0], p[1], 40);
    }
    setColour(cr, colour);
    glyph::bolt(cr, 150, 125, 34);
}

void slowPicture(cairo_t* cr, Rgb colour) {
    setColour(cr, colour);
    glyph::snowflake(cr, 110, 175, 130);
    enemy(cr, 208, 200, 56);
    // The frost shares the enemy's centre (208, 200) and is 60 wide against 56, so it overlaps by
    // 2 on each side while the red shows through.
    roundRect(cr, 178, 170, 60, 60, 12);
    setColour(cr, palette::frost, 0.7);
    cairo_fill(cr);
}

void poisonPicture(cairo_t* cr, Rgb colour) {
    enemy(cr, 150, 190, 70);
    setColour(cr, colour);
    glyph::drop(cr, 150, 118, 70);
    for (const auto& b :
         {std::array{96.0, 220.0, 12.0}, {206.0, 160.0, 10.0}, {200.0, 232.0, 14.0}, {104.0, 158.0, 8.0}}) {
        // The circles only gather in the path here; the one fill after the loop paints all four
        // bubbles in the same translucent colour.
        circle(cr, b[0], b[1], b[2]);
    }
    setColour(cr, colour, 0.8);
    cairo_fill(cr);
}

void deathPicture(cairo_t* cr, Rgb colour) {
    setColour(cr, colour);
    glyph::skull(cr, 150, 178, 150);
}

void fastPicture(cairo_t* cr, Rgb colour) {
    glyph::die(cr, 98, 178, 96, colour, 1);
    setColour(cr, shade(colour, 0.8));
    glyph::chevrons(cr, 200, 178, 110, 3);
}

void drawBalloon(AssetWriter& out, int index) {
    using Picture = void (*)(cairo_t*, Rgb);
    constexpr std::array<Picture, 6> pictures = {splashPicture, chainPicture, slowPicture,
                                                 poisonPicture, deathPicture, fastPicture};
    const Rgb colour = palette::dice[index];
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    // The balloon comes first because its opaque white fill would cover anything drawn before it.
    balloonShape(cr, colour);
    glyph::die(cr, 48, 50, 52, colour, index + 1);
    // The board's own label: black, size 40, top-right corner at (128, 330) from the tip.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The right edge falls at 150 + 128 = 278. The top is 360 - 330 = 30, and 40 * 0.928 moves the
    // y down to 67.12 for the text. These numbers must change together with the board's label.
    textLine(cr, kElements[index].name, 40, kW / 2.0 + 128, kH - 330 + 40 * 0.928, Align::Right);
    pictures[index](cr, colour);
    // The picture leaves its own colour set, so the ink has to be chosen again before the words.
    setColour(cr, palette::ink);
    textLine(cr, kElements[index].words, 24, kW / 2.0, 294, Align::Centre);
    out.png(c, "texture/balloon/" + std::to_string(index) + ".png");
}

}  // namespace

void drawBalloons(AssetWriter& out) {
    for (int i = 0; i < 6; ++i) {
        drawBalloon(out, i);
    }
}

}  // namespace assetgen
