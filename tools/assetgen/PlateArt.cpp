// Plates and backgrounds: the board, its shadow, the top banner, the dock, the option
// bar, the credit, the splash icon and the 4 by 4 white pixel that the game stretches.
#include "Art.h"
#include "Glyphs.h"
#include "Palette.h"

namespace assetgen {

namespace {

// The game lays 25 grey cell marks on it, 15 units in from each side.
void drawBoard(AssetWriter& out) {
    constexpr int size = 800;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    roundRect(cr, 1, 1, size - 2, size - 2, 44);
    setColour(cr, rgb(214, 220, 224));
    cairo_fill(cr);
    roundRect(cr, 7, 7, size - 14, size - 14, 38);
    setColour(cr, rgb(226, 231, 234));
    cairo_fill(cr);
    out.png(c, "texture/board/board.png");
}

// Sits 20 units below the board; the blur margin lets it fade out past the board's edge.
void drawBoardShadow(AssetWriter& out) {
    constexpr int size = 840;
    Canvas c(size, size);
    roundRect(c.cr(), 24, 24, size - 48, size - 48, 44);
    cairo_set_source_rgba(c.cr(), 0, 0, 0, 0.22);
    cairo_fill(c.cr());
    c.blur(6, 3);
    out.png(c, "texture/board/shadow.png");
}

// Darker than the death colour, so all six colours of the strip below stand out.
void drawBanner(AssetWriter& out) {
    constexpr int w = 1242;
    constexpr int h = 200;
    constexpr int strip = 10;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, w, h - strip);
    setColour(cr, shade(palette::night, 0.7));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        const double x0 = w * i / 6.0;
        cairo_rectangle(cr, x0, h - strip, w / 6.0 + 1, strip);
        setColour(cr, palette::dice[i]);
        cairo_fill(cr);
    }
    out.png(c, "texture/bg/banner.png");
}

// Shown at 90 % height from y 25; holds the upgrade buttons or the menu's four buttons.
void drawDock(AssetWriter& out) {
    constexpr int w = 1100;
    constexpr int h = 280;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundRect(cr, 2, 8, w - 4, h - 10, 40);
    setColour(cr, rgb(214, 220, 224));
    cairo_fill(cr);
    roundRect(cr, 2, 2, w - 4, h - 12, 40);
    setColour(cr, palette::cloud);
    cairo_fill(cr);
    out.png(c, "texture/bg/doc.png");
}

// Mid-grey, so both the white "On" and the black "Off" read on it.
void drawOptionBar(AssetWriter& out) {
    constexpr int w = 800;
    constexpr int h = 120;
    Canvas c(w, h);
    roundRect(c.cr(), 2, 2, w - 4, h - 4, 36);
    setColour(c.cr(), palette::silver);
    cairo_fill(c.cr());
    out.png(c, "texture/option/bar.png");
}

void drawCredit(AssetWriter& out) {
    constexpr int w = 800;
    constexpr int h = 300;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    glyph::die(cr, w / 2.0, 56, 80, palette::dice[2], 7);
    setColour(cr, palette::ink);
    textLine(cr, "T A L V E X", 48, w / 2.0, 150, Align::Centre, Weight::Bold);
    textLine(cr, "Design, code, art and sound by the Talvex team", 28, w / 2.0, 200, Align::Centre);
    textLine(cr, "Text set in Roboto (Apache License 2.0)", 26, w / 2.0, 244, Align::Centre);
    textLine(cr, "Thank you for playing!", 26, w / 2.0, 284, Align::Centre);
    out.png(c, "texture/option/credit.png");
}

void drawPixel(AssetWriter& out) {
    Canvas c(4, 4);
    setColour(c.cr(), palette::white);
    cairo_paint(c.cr());
    out.png(c, "texture/share/pixel.png");
}

void drawSplashIcon(AssetWriter& out) {
    constexpr int size = 512;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    roundRect(cr, 16, 16, size - 32, size - 32, 96);
    setColour(cr, palette::night);
    cairo_fill(cr);
    glyph::die(cr, size / 2.0, 226, 260, palette::dice[0], 7);
    setColour(cr, palette::white);
    textCentred(cr, "TALVEX", 64, size / 2.0, 426);
    out.png(c, "texture/splash/icon.png");
}

}  // namespace

void drawPlates(AssetWriter& out) {
    drawBoard(out);
    drawBoardShadow(out);
    drawBanner(out);
    drawDock(out);
    drawOptionBar(out);
    drawCredit(out);
    drawPixel(out);
    drawSplashIcon(out);
}

}  // namespace assetgen
