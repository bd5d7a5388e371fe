// The glyphs that picture the game's own things: a die, a coin and the logo mark.
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "Glyphs.h"
#include "Palette.h"

namespace assetgen::glyph {

namespace {
// Draws the die, coin and logo in fixed palette colours, apart from the die's outline, which the
// caller chooses. Each scales from the size it is given and leaves its last colour set on the
// context. The die falls back to the logo when it has no pip layout to show.
constexpr double pi = std::numbers::pi;
}  // namespace

// Coordinates are on a 150-unit die and scaled by k. The outline adds 5 units to the 72 on each
// side, so the die spans slightly more than s.
void die(cairo_t* cr, double cx, double cy, double s, Rgb colour, int pips) {
    const double k = s / 150.0;
    roundRect(cr, cx - 72 * k, cy - 72 * k, 144 * k, 144 * k, 28 * k);
    setColour(cr, palette::white);
    cairo_fill_preserve(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, 10 * k);
    cairo_stroke(cr);
    static const std::vector<std::vector<std::pair<double, double>>> layout = {
        {{0, 0}},
        {{-28, 28}, {28, -28}},
        {{-28, 28}, {0, 0}, {28, -28}},
        {{-28, 28}, {28, 28}, {-28, -28}, {28, -28}},
        {{-28, 28}, {28, 28}, {0, 0}, {-28, -28}, {28, -28}},
        {{-28, 45}, {28, 45}, {-28, 0}, {28, 0}, {-28, -45}, {28, -45}},
    };
    if (pips >= 1 && pips <= 6) {
        for (const auto& [x, y] : layout[pips - 1]) {
            // The layout counts y upwards while cairo counts it downwards, hence the minus.
            circle(cr, cx + x * k, cy - y * k, 15 * k);
        }
        cairo_fill(cr);
    } else {
        logo(cr, cx, cy, 90 * k);
    }
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    setColour(cr, palette::goldDark);
    cairo_fill(cr);
    // Raising the smaller disc leaves a rim of 0.04 * r at the top and 0.16 * r at the bottom,
    // which looks like thickness.
    circle(cr, cx, cy - r * 0.06, r * 0.9);
    setColour(cr, palette::gold);
    cairo_fill(cr);
    circle(cr, cx, cy - r * 0.06, r * 0.62);
    setColour(cr, shade(palette::gold, 1.3));
    cairo_fill(cr);
    setColour(cr, palette::goldDark);
    star(cr, cx, cy - r * 0.06, r * 0.9, 5, 0.45);
}

void logo(cairo_t* cr, double cx, double cy, double s) {
    for (int i = 0; i < 6; ++i) {
        // Starts at the top and goes clockwise in 60 degree steps, one dice colour per petal.
        const double a = i * pi / 3 - pi / 2;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * 0.24 * s, cy + std::sin(a) * 0.24 * s);
        cairo_rotate(cr, a);
        // Squashes the circle across its spoke into a petal that reaches from 0.02 * s to 0.46 *
        // s.
        cairo_scale(cr, 1.0, 0.62);
        circle(cr, 0, 0, 0.22 * s);
        cairo_restore(cr);
        setColour(cr, palette::dice[i]);
        cairo_fill(cr);
    }
    circle(cr, cx, cy, 0.1 * s);
    setColour(cr, palette::white);
    cairo_fill(cr);
}

}  // namespace assetgen::glyph
