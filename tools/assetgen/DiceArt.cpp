// Dice parts, the logo die, the element icons, the element marks and the coin.
//
// The face, rim and pip are drawn white because the game tints them: the rim with
// the die's colour, the face with the enemies' hit-point colour, the pip per missile.
// The marks are the only part that is not tinted: they must read without the colours.
#include <cmath>
#include <numbers>
#include <string>

#include "Art.h"
#include "Glyphs.h"
#include "MarkGlyphs.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kDie = 150;     // one board cell
constexpr double kInset = 3;  // keeps the antialiased edge inside the image
constexpr double kRadius = 28;

void faceShape(cairo_t* cr) { roundRect(cr, kInset, kInset, kDie - 2 * kInset, kDie - 2 * kInset, kRadius); }

// White with a faint fall-off to the bottom: still reads as white once tinted.
void paintFace(Canvas& c) {
    cairo_t* cr = c.cr();
    faceShape(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kDie);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.93, 0.93, 0.93);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void drawBody(AssetWriter& out) {
    Canvas body(kDie, kDie);
    paintFace(body);
    out.png(body, "texture/dice/body.png");

    Canvas pressed(kDie, kDie);
    paintFace(pressed);
    pressed.darken(0.72);
    out.png(pressed, "texture/ui/dice_s.png");
}

void drawEdge(AssetWriter& out) {
    Canvas c(kDie, kDie);
    cairo_t* cr = c.cr();
    faceShape(cr);
    roundRect(cr, 14, 14, kDie - 28, kDie - 28, kRadius - 10);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, palette::white);
    cairo_fill(cr);
    out.png(c, "texture/dice/edge.png");
}

void drawShadow(AssetWriter& out) {
    constexpr int size = kDie + 20;
    Canvas c(size, size);
    roundRect(c.cr(), 13, 19, kDie - 6, kDie - 6, kRadius);
    cairo_set_source_rgba(c.cr(), 0, 0, 0, 0.3);
    cairo_fill(c.cr());
    c.blur(3, 3);
    out.png(c, "texture/dice/shadow.png");
}

void drawDot(AssetWriter& out) {
    Canvas c(36, 36);
    circle(c.cr(), 18, 18, 16);
    setColour(c.cr(), palette::white);
    cairo_fill(c.cr());
    out.png(c, "texture/dice/dot.png");
}

void drawLogoDie(AssetWriter& out) {
    Canvas c(kDie, kDie);
    paintFace(c);
    glyph::logo(c.cr(), kDie / 2.0, kDie / 2.0, 92);
    out.png(c, "texture/icon/talvex.png");
}

// Icon 0 is damage; icon c + 1 is the element of colour c.
void drawIcon(AssetWriter& out, int index) {
    constexpr int size = 48;
    constexpr double mid = size / 2.0;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const Rgb colour = index == 0 ? palette::ink : index == 6 ? rgb(128, 128, 128) : palette::dice[index - 1];
    setColour(cr, colour);
    switch (index) {
        case 0:
            glyph::star(cr, mid, mid, size - 4, 8, 0.5);
            break;
        case 1:
            glyph::flame(cr, mid, mid, size - 2);
            break;
        case 2:
            glyph::bolt(cr, mid, mid, size - 2);
            setColour(cr, palette::goldDark);
            glyph::bolt(cr, mid, mid, size - 14);
            break;
        case 3:
            glyph::snowflake(cr, mid, mid, size - 2);
            break;
        case 4:
            glyph::drop(cr, mid, mid + 1, size - 4);
            break;
        case 5:
            glyph::skull(cr, mid, mid, size - 2);
            break;
        default:
            glyph::chevrons(cr, mid, mid, size - 4, 2);
            break;
    }
    out.png(c, "texture/icon/" + std::to_string(index) + ".png");
}

// The element of colour c as a shape alone, for players who cannot tell the rims apart: dark ink,
// which keeps its contrast on the white face, inside a white halo that keeps it readable where it
// lies on a colour (the logo die's petals, the dots of the pip-total strip). Drawn at the size a die
// shows it, 3 mm on a 6-inch phone; the strip shows it at half.
void drawMark(AssetWriter& out, int c) {
    constexpr int size = 72;
    constexpr double mid = size / 2.0;
    constexpr double glyphSize = 64;
    constexpr double halo = 3;
    constexpr int haloSteps = 24;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    setColour(cr, palette::white);
    for (int i = 0; i < haloSteps; ++i) {
        const double a = 2 * std::numbers::pi * i / haloSteps;
        markglyph::ofColour(cr, c, mid + std::cos(a) * halo, mid + std::sin(a) * halo, glyphSize);
    }
    setColour(cr, palette::markInk);
    markglyph::ofColour(cr, c, mid, mid, glyphSize);
    out.png(canvas, "texture/dice/mark/" + std::to_string(c) + ".png");
}

void drawCoin(AssetWriter& out) {
    Canvas c(64, 64);
    glyph::coin(c.cr(), 32, 32, 30);
    out.png(c, "texture/share/coin.png");
}

}  // namespace

void drawDice(AssetWriter& out) {
    drawBody(out);
    drawEdge(out);
    drawShadow(out);
    drawDot(out);
    drawLogoDie(out);
    for (int i = 0; i <= 6; ++i) {
        drawIcon(out, i);
    }
    for (int c = 0; c < 6; ++c) {
        drawMark(out, c);
    }
    drawCoin(out);
}

}  // namespace assetgen
