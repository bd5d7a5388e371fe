// The shared vector symbols. Shapes are built in unit boxes and scaled, so one
// glyph serves a 30-unit icon and a 200-unit illustration alike.
#include "Glyphs.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "Palette.h"

namespace assetgen::glyph {

namespace {

// Draws single-colour symbols around a centre point, with every offset given as a fraction of the
// size s and y pointing down. Glyphs paint with the caller's current source, so the colour is set
// before the call. They fill or stroke the context's current path, so that path should be empty on
// entry. Stroked glyphs leave their line width, cap and join set on the context. Symbols with
// cut-outs go through withHole, which erases only from the symbol and not from the picture below
// it.
constexpr double pi = std::numbers::pi;

// Adds a closed outline without painting it. After new_sub_path there is no current point, so the
// first line_to acts as a move.
void polygon(cairo_t* cr, double cx, double cy, double s, const std::vector<std::pair<double, double>>& pts) {
    cairo_new_sub_path(cr);
    for (const auto& [x, y] : pts) {
        cairo_line_to(cr, cx + x * s, cy + y * s);
    }
    cairo_close_path(cr);
}

// Round caps extend open lines by half the width at each end, which counts towards a glyph's total
// size.
void roundStroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Fills the path, then rounds its corners with a stroke of the same colour.
void softFill(cairo_t* cr, double width) {
    // The path must survive the fill because the stroke needs it too. The stroke grows the shape
    // by half its width, and with a translucent colour the overlap would show as a denser band.
    cairo_fill_preserve(cr);
    roundStroke(cr, width);
}

// Runs draw into a group and erases hole from it, keeping the caller's source colour.
template <typename Draw, typename Hole>
void withHole(cairo_t* cr, Draw draw, Hole hole) {
    // Holds on to the caller's source, because popping the group replaces it.
    cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cr));
    // The group is a temporary transparent layer. Erasing directly on the canvas would also remove
    // whatever was drawn there before. The group saves the graphics state but not the path, so
    // draw and hole must each use up their own path.
    cairo_push_group(cr);
    cairo_set_source(cr, source);
    draw();
    // From here on, painting removes what it covers; only its alpha counts, so opaque black cuts
    // right through.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    hole();
    // Popping also restores the saved state, including the normal operator, so the paint below
    // lays the finished symbol over the canvas.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Without this, later drawing would use the group image as its colour.
    cairo_set_source(cr, source);
    cairo_pattern_destroy(source);
}

}  // namespace

void play(cairo_t* cr, double cx, double cy, double s) {
    polygon(cr, cx, cy, s, {{-0.28, -0.36}, {0.38, 0}, {-0.28, 0.36}});
    softFill(cr, s * 0.08);
}

void pause(cairo_t* cr, double cx, double cy, double s) {
    // Two bars 0.2 * s wide with an equal gap between them, centred on cx.
    roundRect(cr, cx - 0.3 * s, cy - 0.35 * s, 0.2 * s, 0.7 * s, 0.05 * s);
    roundRect(cr, cx + 0.1 * s, cy - 0.35 * s, 0.2 * s, 0.7 * s, 0.05 * s);
    cairo_fill(cr);
}

void arrowUp(cairo_t* cr, double cx, double cy, double s) {
    polygon(cr, cx, cy, s,
            {{0, -0.4}, {0.36, 0.0}, {0.13, 0.0}, {0.13, 0.38}, {-0.13, 0.38}, {-0.13, 0.0}, {-0.36, 0.0}});
    softFill(cr, s * 0.06);
}

void home(cairo_t* cr, double cx, double cy, double s) {
    withHole(
        cr,
        [&] {
            polygon(cr, cx, cy, s, {{0, -0.42}, {0.42, -0.02}, {-0.42, -0.02}});
            softFill(cr, s * 0.06);
            // The walls start at -0.08, above the roof's lower edge at -0.02, so no seam shows
            // between them.
            roundRect(cr, cx - 0.28 * s, cy - 0.08 * s, 0.56 * s, 0.46 * s, 0.04 * s);
            cairo_fill(cr);
        },
        [&] {
            // The door ends at 0.38, level with the bottom of the walls, so it is open at the
            // foot.
            roundRect(cr, cx - 0.08 * s, cy + 0.1 * s, 0.16 * s, 0.28 * s, 0.03 * s);
            cairo_fill(cr);
        });
}

void gear(cairo_t* cr, double cx, double cy, double s) {
    withHole(
        cr,
        [&] {
            constexpr int teeth = 8;
            cairo_new_sub_path(cr);
            for (int i = 0; i < teeth * 4; ++i) {
                // Four points per tooth, 11.25 degrees apart. The half step centres the first
                // tooth on angle 0, with its corners at about -5.6 and 5.6 degrees.
                const double a = (i - 0.5) * 2 * pi / (teeth * 4);
                // Points 0 and 1 of each four lie on the outer radius, 2 and 3 on the inner one.
                const double r = (i % 4 < 2 ? 0.44 : 0.32) * s;
                cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(cr);
            softFill(cr, s * 0.04);
        },
        [&] {
            circle(cr, cx, cy, 0.14 * s);
            cairo_fill(cr);
        });
}

void chevrons(cairo_t* cr, double cx, double cy, double s, int count) {
    const double step = 0.24 * s;
    // Centres the row for any count: two chevrons sit at cx - 0.12 * s and cx + 0.12 * s, and a
    // single one at cx.
    const double start = cx - step * (count - 1) / 2.0;
    for (int i = 0; i < count; ++i) {
        const double x = start + i * step;
        cairo_move_to(cr, x - 0.12 * s, cy - 0.26 * s);
        cairo_line_to(cr, x + 0.12 * s, cy);
        cairo_line_to(cr, x - 0.12 * s, cy + 0.26 * s);
    }
    roundStroke(cr, s * 0.1);
}

void cross(cairo_t* cr, double cx, double cy, double s) {
    const double d = 0.28 * s;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    // A separate move_to for the second diagonal, otherwise a line would join the two.
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    roundStroke(cr, s * 0.12);
}

void flame(cairo_t* cr, double cx, double cy, double s) {
    withHole(
        cr,
        [&] {
            cairo_move_to(cr, cx, cy - 0.46 * s);
            // Each curve begins where the last one ended, so an end point cannot move without
            // changing the next curve's shape. The path runs from the tip down the right side,
            // round the base and up the left.
            cairo_curve_to(cr, cx + 0.18 * s, cy - 0.2 * s, cx + 0.38 * s, cy - 0.02 * s, cx + 0.34 * s,
                           cy + 0.16 * s);
            cairo_curve_to(cr, cx + 0.3 * s, cy + 0.38 * s, cx + 0.12 * s, cy + 0.46 * s, cx, cy + 0.46 * s);
            cairo_curve_to(cr, cx - 0.12 * s, cy + 0.46 * s, cx - 0.34 * s, cy + 0.38 * s, cx - 0.34 * s,
                           cy + 0.14 * s);
            cairo_curve_to(cr, cx - 0.34 * s, cy - 0.06 * s, cx - 0.16 * s, cy - 0.12 * s, cx - 0.12 * s,
                           cy - 0.28 * s);
            // Climbs from the small side tongue at (-0.12, -0.28) back to the main tip.
            cairo_curve_to(cr, cx - 0.02 * s, cy - 0.2 * s, cx, cy - 0.3 * s, cx, cy - 0.46 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
        },
        [&] {
            // The inner flame starts 0.06 * s above the outer base, which leaves a closed rim
            // underneath.
            cairo_move_to(cr, cx, cy + 0.4 * s);
            cairo_curve_to(cr, cx - 0.14 * s, cy + 0.4 * s, cx - 0.16 * s, cy + 0.22 * s, cx - 0.1 * s,
                           cy + 0.12 * s);
            cairo_curve_to(cr, cx - 0.04 * s, cy + 0.02 * s, cx + 0.02 * s, cy + 0.02 * s, cx + 0.04 * s,
                           cy - 0.06 * s);
            cairo_curve_to(cr, cx + 0.14 * s, cy + 0.06 * s, cx + 0.16 * s, cy + 0.4 * s, cx, cy + 0.4 * s);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
}

void bolt(cairo_t* cr, double cx, double cy, double s) {
    polygon(cr, cx, cy, s,
            {{0.08, -0.46}, {-0.26, 0.06}, {-0.02, 0.06}, {-0.1, 0.46}, {0.26, -0.08}, {0.02, -0.08}});
    // A narrow stroke only takes the sharpness off the corners, adding 0.025 * s all round.
    softFill(cr, s * 0.05);
}

void snowflake(cairo_t* cr, double cx, double cy, double s) {
    for (int i = 0; i < 6; ++i) {
        // The first arm points straight up; the others follow every 60 degrees.
        const double a = i * pi / 3 - pi / 2;
        const double ux = std::cos(a);
        const double uy = std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + ux * 0.42 * s, cy + uy * 0.42 * s);
        for (const double side : {-1.0, 1.0}) {
            // Two twigs leave the arm at 45 degrees on either side, starting 0.24 * s out, a
            // little past the middle of the arm.
            const double b = a + side * pi / 4;
            const double bx = cx + ux * 0.24 * s;
            const double by = cy + uy * 0.24 * s;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(b) * 0.14 * s, by + std::sin(b) * 0.14 * s);
        }
    }
    // All arms and twigs are stroked as one path, so where they meet the colour is not laid down
    // twice.
    roundStroke(cr, s * 0.07);
}

void drop(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy - 0.44 * s);
    cairo_curve_to(cr, cx + 0.12 * s, cy - 0.24 * s, cx + 0.32 * s, cy - 0.04 * s, cx + 0.32 * s,
                   cy + 0.14 * s);
    // The curve above ends exactly where this arc starts, at angle 0. With y pointing down, 0 to
    // pi runs through the bottom, and the next curve continues from the left end. Radius and both
    // curve ends must change together.
    cairo_arc(cr, cx, cy + 0.14 * s, 0.32 * s, 0, pi);
    cairo_curve_to(cr, cx - 0.32 * s, cy - 0.04 * s, cx - 0.12 * s, cy - 0.24 * s, cx, cy - 0.44 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void skull(cairo_t* cr, double cx, double cy, double s) {
    withHole(
        cr,
        [&] {
            circle(cr, cx, cy - 0.08 * s, 0.36 * s);
            cairo_fill(cr);
            // The jaw overlaps the cranium, so the two separate fills read as one shape.
            roundRect(cr, cx - 0.2 * s, cy + 0.12 * s, 0.4 * s, 0.3 * s, 0.06 * s);
            cairo_fill(cr);
        },
        [&] {
            circle(cr, cx - 0.14 * s, cy - 0.06 * s, 0.1 * s);
            circle(cr, cx + 0.14 * s, cy - 0.06 * s, 0.1 * s);
            cairo_fill(cr);
            polygon(cr, cx, cy, s, {{0, 0.08}, {0.05, 0.18}, {-0.05, 0.18}});
            cairo_fill(cr);
            for (const double x : {-0.07, 0.07}) {
                // The gaps between the teeth run to 0.44, just past the jaw's end at 0.42, so they
                // open at the bottom edge.
                roundRect(cr, cx + (x - 0.025) * s, cy + 0.3 * s, 0.05 * s, 0.14 * s, 0.02 * s);
            }
            cairo_fill(cr);
        });
}

// The outline has two vertices per point, alternating between the outer radius 0.46 * s and
// innerRatio times that. Five points give ten vertices 36 degrees apart, the first one at the top.
void star(cairo_t* cr, double cx, double cy, double s, int points, double innerRatio) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = i * pi / points - pi / 2;
        const double r = (i % 2 == 0 ? 0.46 : 0.46 * innerRatio) * s;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    softFill(cr, s * 0.05);
}

void speaker(cairo_t* cr, double cx, double cy, double s, bool soundOn) {
    polygon(cr, cx, cy, s,
            {{-0.4, -0.12}, {-0.2, -0.12}, {0.02, -0.34}, {0.02, 0.34}, {-0.2, 0.12}, {-0.4, 0.12}});
    softFill(cr, s * 0.05);
    if (soundOn) {
        for (const double r : {0.18, 0.32}) {
            // Gives each sound wave its own subpath; otherwise cairo would draw a line from the
            // end of the first arc to the start of the second.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 0.04 * s, cy, r * s, -pi / 4, pi / 4);
        }
        roundStroke(cr, s * 0.07);
    } else {
        // The mute cross is centred at 0.27 * s, to the right of the cone, which ends at 0.02 * s.
        const double x = cx + 0.27 * s;
        const double d = 0.12 * s;
        cairo_move_to(cr, x - d, cy - d);
        cairo_line_to(cr, x + d, cy + d);
        cairo_move_to(cr, x + d, cy - d);
        cairo_line_to(cr, x - d, cy + d);
        roundStroke(cr, s * 0.07);
    }
}

void sun(cairo_t* cr, double cx, double cy, double s) {
    circle(cr, cx, cy, 0.2 * s);
    // The disc is filled before the rays are added, or the ray stroke would also outline the disc.
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        // Rays run from 0.3 to 0.42, leaving a gap to the disc of radius 0.2 even after the round
        // caps.
        cairo_move_to(cr, cx + std::cos(a) * 0.3 * s, cy + std::sin(a) * 0.3 * s);
        cairo_line_to(cr, cx + std::cos(a) * 0.42 * s, cy + std::sin(a) * 0.42 * s);
    }
    roundStroke(cr, s * 0.07);
}

void moon(cairo_t* cr, double cx, double cy, double s) {
    withHole(
        cr,
        [&] {
            circle(cr, cx, cy, 0.36 * s);
            cairo_fill(cr);
        },
        [&] {
            // The bite is shifted up and to the right and reaches past the disc's edge there, so
            // it leaves an open crescent about 0.28 * s thick at the lower left.
            circle(cr, cx + 0.18 * s, cy - 0.12 * s, 0.3 * s);
            cairo_fill(cr);
        });
}

void share(cairo_t* cr, double cx, double cy, double s) {
    const double pts[3][2] = {{0.22, -0.26}, {-0.24, 0.0}, {0.22, 0.26}};
    cairo_move_to(cr, cx + pts[0][0] * s, cy + pts[0][1] * s);
    cairo_line_to(cr, cx + pts[1][0] * s, cy + pts[1][1] * s);
    cairo_line_to(cr, cx + pts[2][0] * s, cy + pts[2][1] * s);
    // The links are stroked first, which empties the path, so the fill below covers just the three
    // dots.
    roundStroke(cr, s * 0.07);
    for (const auto& p : pts) {
        circle(cr, cx + p[0] * s, cy + p[1] * s, 0.12 * s);
    }
    cairo_fill(cr);
}

void podium(cairo_t* cr, double cx, double cy, double s) {
    const double w = 0.26 * s;
    const double base = cy + 0.36 * s;
    const double heights[3] = {0.42, 0.66, 0.3};
    for (int i = 0; i < 3; ++i) {
        // Columns are centred on cx, with i - 1 giving -1, 0 and 1 and a gap of 0.03 * s between
        // them.
        const double x = cx + (i - 1) * (w + 0.03 * s) - w / 2;
        // Heights are measured up from a common base line, so y is the base minus the height. The
        // middle column is the tallest.
        roundRect(cr, x, base - heights[i] * s, w, heights[i] * s, 0.03 * s);
    }
    cairo_fill(cr);
    // The star floats just above the middle column, whose top is at -0.3 * s. It reaches about
    // 0.55 * s above the centre, so this glyph needs more room at the top than half its size.
    star(cr, cx, cy - 0.42 * s, 0.26 * s, 5, 0.45);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.4 * s);
    // The two curves mirror each other about cx and meet at the dip, 0.2 * s above the centre; a
    // change to one side must be mirrored on the other.
    cairo_curve_to(cr, cx - 0.5 * s, cy + 0.02 * s, cx - 0.42 * s, cy - 0.46 * s, cx, cy - 0.2 * s);
    cairo_curve_to(cr, cx + 0.42 * s, cy - 0.46 * s, cx + 0.5 * s, cy + 0.02 * s, cx, cy + 0.4 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void bubbles(cairo_t* cr, double cx, double cy, double s) {
    withHole(
        cr,
        [&] {
            roundRect(cr, cx - 0.42 * s, cy - 0.36 * s, 0.84 * s, 0.6 * s, 0.16 * s);
            cairo_fill(cr);
            // The tail starts at 0.16, inside the bubble whose lower edge is at 0.24, so the two
            // join without a gap.
            polygon(cr, cx, cy, s, {{-0.24, 0.16}, {-0.28, 0.42}, {0.02, 0.16}});
            cairo_fill(cr);
        },
        [&] { heart(cr, cx, cy - 0.06 * s, 0.42 * s); });
}

void plus(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - 0.32 * s, cy);
    cairo_line_to(cr, cx + 0.32 * s, cy);
    cairo_move_to(cr, cx, cy - 0.32 * s);
    cairo_line_to(cr, cx, cy + 0.32 * s);
    // The round caps add 0.07 * s, so each arm ends 0.39 * s from the centre.
    roundStroke(cr, s * 0.14);
}

void arrowRight(cairo_t* cr, double cx, double cy, double s) {
    // The outline runs along the top of the shaft, round the head and back underneath. Its y
    // values mirror about cy, which keeps the tip on the centre line.
    polygon(cr, cx, cy, s,
            {{-0.4, -0.1}, {0.06, -0.1}, {0.06, -0.28}, {0.42, 0}, {0.06, 0.28}, {0.06, 0.1}, {-0.4, 0.1}});
    softFill(cr, s * 0.05);
}

}  // namespace assetgen::glyph
