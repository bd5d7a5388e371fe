#include "MarkGlyphs.h"

#include <cmath>
#include <numbers>

#include "Glyphs.h"

namespace assetgen::markglyph {

namespace {

// Builds a path from points of the unit box around (cx, cy), scaled by s.
struct UnitPath {
    cairo_t* cr;
    double cx, cy, s;
    void move(double x, double y) const { cairo_move_to(cr, cx + x * s, cy + y * s); }
    void curve(double x1, double y1, double x2, double y2, double x, double y) const {
        cairo_curve_to(cr, cx + x1 * s, cy + y1 * s, cx + x2 * s, cy + y2 * s, cx + x * s, cy + y * s);
    }
};

// How much larger than its box each shape is drawn for its ink to span 0.94 of it; the shared
// chevrons, for one, fill only half their box.
constexpr double kFill[6] = {1.02, 1.0, 1.04, 1.04, 1.08, 1.5};

}  // namespace

void flame(cairo_t* cr, double cx, double cy, double s) {
    // A wide fire whose top splits into three tongues, hollowed by a tall inner flame: the drop is one
    // solid point, the flame three tongues round an opening.
    const UnitPath p{cr, cx, cy, s};
    cairo_new_path(cr);
    p.move(-0.2, 0.46);
    p.curve(-0.36, 0.46, -0.46, 0.34, -0.46, 0.14);
    p.curve(-0.46, -0.04, -0.4, -0.16, -0.34, -0.3);
    p.curve(-0.3, -0.16, -0.24, -0.06, -0.14, 0.0);
    p.curve(-0.16, -0.16, -0.08, -0.32, 0, -0.46);
    p.curve(0.08, -0.32, 0.16, -0.16, 0.14, 0.0);
    p.curve(0.24, -0.06, 0.3, -0.16, 0.34, -0.3);
    p.curve(0.4, -0.16, 0.46, -0.04, 0.46, 0.14);
    p.curve(0.46, 0.34, 0.36, 0.46, 0.2, 0.46);
    cairo_close_path(cr);
    // The opening, a flame of its own standing on the base, cut by the even-odd rule.
    p.move(0, 0.34);
    p.curve(-0.14, 0.34, -0.24, 0.26, -0.24, 0.14);
    p.curve(-0.24, 0.02, -0.12, -0.06, 0, -0.2);
    p.curve(0.12, -0.06, 0.24, 0.02, 0.24, 0.14);
    p.curve(0.24, 0.26, 0.14, 0.34, 0, 0.34);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void drop(cairo_t* cr, double cx, double cy, double s) {
    // A round body in the lower two thirds and a long, thin point on it.
    const double r = 0.3 * s, by = cy + 0.16 * s;
    cairo_move_to(cr, cx, cy - 0.46 * s);
    cairo_curve_to(cr, cx + 0.04 * s, cy - 0.3 * s, cx + r, cy - 0.08 * s, cx + r, by);
    cairo_arc(cr, cx, by, r, 0, std::numbers::pi);
    cairo_curve_to(cr, cx - r, cy - 0.08 * s, cx - 0.04 * s, cy - 0.3 * s, cx, cy - 0.46 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void ofColour(cairo_t* cr, int c, double cx, double cy, double s) {
    // Each shape grown to fill its box alike, so every mark is as large as the largest.
    const double fill = s * kFill[c];
    switch (c) {
        case 0:
            flame(cr, cx, cy, fill);
            break;
        case 1:
            glyph::bolt(cr, cx, cy, fill);
            break;
        case 2:
            glyph::snowflake(cr, cx, cy, fill);
            break;
        case 3:
            drop(cr, cx, cy, fill);
            break;
        case 4:
            glyph::skull(cr, cx, cy, fill);
            break;
        default:
            glyph::chevrons(cr, cx, cy, fill, 2);
            break;
    }
}

}  // namespace assetgen::markglyph
