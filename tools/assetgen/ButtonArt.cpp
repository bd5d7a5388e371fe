// Every image button: a flat rounded plate on a darker lip, with a white symbol or word.
//
// Buttons that swap images at run time share one size (play, pause, up and home all
// stand in the start button's place). Switches draw their other state when pressed.
#include <string>

#include "Art.h"
#include "Glyphs.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr double kLip = 8;

struct Face {
    double cx, cy;  // centre of the raised face, where the symbol goes
};

// A pressed plate sinks onto its lip, so the symbol moves down with it.
Face plate(cairo_t* cr, double w, double h, Rgb colour, bool pressed, double radius) {
    const double top = pressed ? kLip * 0.75 + 2 : 2;
    roundRect(cr, 2, 2 + kLip, w - 4, h - 4 - kLip, radius);
    setColour(cr, shade(colour, 0.78));
    cairo_fill(cr);
    roundRect(cr, 2, top, w - 4, h - 4 - kLip, radius);
    setColour(cr, colour);
    cairo_fill(cr);
    return {w / 2, top + (h - 4 - kLip) / 2};
}

using GlyphFn = void (*)(cairo_t*, double, double, double);

ButtonArt symbolButton(Rgb colour, GlyphFn glyph, double scale) {
    return [=](cairo_t* cr, int w, int h, bool pressed) {
        const Face f = plate(cr, w, h, colour, pressed, h * 0.22);
        setColour(cr, palette::white);
        glyph(cr, f.cx, f.cy, (h - kLip) * scale);
    };
}

ButtonArt wordButton(Rgb colour, std::string word, double size) {
    return [=](cairo_t* cr, int w, int h, bool pressed) {
        const Face f = plate(cr, w, h, colour, pressed, h * 0.28);
        setColour(cr, palette::white);
        textCentred(cr, word, size, f.cx, f.cy);
    };
}

// A switch: the normal image shows the setting on, the pressed image shows it off.
ButtonArt switchButton(Rgb onColour, Rgb offColour, GlyphFn onGlyph, GlyphFn offGlyph) {
    return [=](cairo_t* cr, int w, int h, bool pressed) {
        const Face f = plate(cr, w, h, pressed ? offColour : onColour, pressed, h * 0.25);
        setColour(cr, palette::white);
        (pressed ? offGlyph : onGlyph)(cr, f.cx, f.cy, (h - kLip) * 0.72);
    };
}

void soundOn(cairo_t* cr, double x, double y, double s) { glyph::speaker(cr, x, y, s, true); }
void soundOff(cairo_t* cr, double x, double y, double s) { glyph::speaker(cr, x, y, s, false); }
void threeChevrons(cairo_t* cr, double x, double y, double s) { glyph::chevrons(cr, x, y, s, 3); }
void oneChevron(cairo_t* cr, double x, double y, double s) { glyph::chevrons(cr, x, y, s, 1); }
void twoChevrons(cairo_t* cr, double x, double y, double s) { glyph::chevrons(cr, x, y, s, 2); }
// The element-mark switch: a die face bearing a flame mark, crisp when on, faded when off.
void markedDie(cairo_t* cr, double x, double y, double s, Rgb markColour) {
    roundRect(cr, x - s / 2, y - s / 2, s, s, s * 0.2);
    setColour(cr, palette::white);
    cairo_fill(cr);
    setColour(cr, markColour);
    glyph::flame(cr, x, y, s * 0.62);
}
void markOn(cairo_t* cr, double x, double y, double s) { markedDie(cr, x, y, s, palette::markInk); }
void markOff(cairo_t* cr, double x, double y, double s) { markedDie(cr, x, y, s, palette::silver); }
void medal(cairo_t* cr, double x, double y, double s) {
    setColour(cr, palette::gold);
    glyph::star(cr, x, y, s, 5, 0.48);
}

// The spawn button leaves its lower half white: the game writes the price there in black.
void spawnArt(cairo_t* cr, int w, int h, bool pressed) {
    const Face f = plate(cr, w, h, palette::action, pressed, 34);
    const double top = f.cy - (h - 4 - kLip) / 2;
    roundRect(cr, 10, top + 8, w - 20, h - 4 - kLip - 16, 26);
    setColour(cr, palette::white);
    cairo_fill(cr);
    setColour(cr, palette::action);
    textCentred(cr, "SPAWN", 42, f.cx, top + 40);
}

void drawSpawnButton(AssetWriter& out) {
    constexpr int w = 320;
    constexpr int h = 150;
    writeButton(out, "texture/ui/spawnbtn", w, h, spawnArt);
    // The shade laid over a spawn button that cannot be paid: its silhouette, tinted by the game.
    Canvas shade(w, h);
    roundRect(shade.cr(), 2, 2, w - 4, h - 4, 34);
    setColour(shade.cr(), palette::white);
    cairo_fill(shade.cr());
    out.png(shade, "texture/ui/spawnbtn_un.png");
}

// Shown stretched by (1.4, 1.1); drawn squeezed so the symbol reads round on screen.
constexpr int kHowToDensity = 2;

void howToArt(cairo_t* cr, int w, int h, bool pressed) {
    cairo_scale(cr, 1 / 1.4, 1 / 1.1);
    const Face f = plate(cr, w * 1.4, h * 1.1, palette::night, pressed, 30);
    setColour(cr, palette::white);
    textCentred(cr, "?", 84, f.cx, f.cy);
}

void drawBattleButtons(AssetWriter& out) {
    constexpr int bigW = 400;
    constexpr int bigH = 260;
    writeButton(out, "texture/ui/playbtn", bigW, bigH, symbolButton(palette::go, glyph::play, 0.62));
    writeButton(out, "texture/ui/pausebtn", bigW, bigH, symbolButton(palette::night, glyph::pause, 0.6));
    writeButton(out, "texture/ui/upbtn", bigW, bigH, symbolButton(palette::action, glyph::arrowUp, 0.62));
    writeButton(out, "texture/ui/homebtn", bigW, bigH, symbolButton(palette::action, glyph::home, 0.62));
    writeButton(out, "texture/ui/miniplaybtn", 200, 150, symbolButton(palette::go, glyph::play, 0.62));
    writeButton(out, "texture/ui/fastbtn", 200, 150, symbolButton(palette::silver, twoChevrons, 0.6));
    writeButton(out, "texture/ui/optionbtn", 120, 120, symbolButton(palette::night, glyph::gear, 0.7));
    writeButton(out, "texture/ui/onemorebtn", 320, 180, wordButton(palette::go, "One More", 50));
    writeButton(out, "texture/ui/endbtn", 320, 180, wordButton(palette::stop, "End", 56));
    drawSpawnButton(out);
}

void drawMenuButtons(AssetWriter& out) {
    constexpr int s = 190;
    writeButton(out, "texture/menu/facebookbtn", s, s, symbolButton(palette::action, glyph::bubbles, 0.6));
    writeButton(out, "texture/menu/sharebtn", s, s, symbolButton(palette::go, glyph::share, 0.6));
    writeButton(out, "texture/menu/rankbtn", s, s, symbolButton(palette::gold, glyph::podium, 0.6));
    writeButton(out, "texture/menu/upjuckbtn", s, s, symbolButton(palette::night, medal, 0.62));
}

void drawOptionButtons(AssetWriter& out) {
    constexpr int tw = 180;
    constexpr int th = 140;
    writeButton(out, "texture/option/mutebtn", tw, th,
                switchButton(palette::action, palette::silver, soundOn, soundOff));
    writeButton(out, "texture/option/nightmodebtn", tw, th,
                switchButton(rgb(243, 156, 18), palette::night, glyph::sun, glyph::moon));
    writeButton(out, "texture/option/simplemodebtn", tw, th,
                switchButton(rgb(230, 126, 34), palette::silver, threeChevrons, oneChevron));
    writeButton(out, "texture/option/elementmarkbtn", tw, th,
                switchButton(rgb(142, 68, 173), palette::silver, markOn, markOff));
    writeButton(out, "texture/option/mainmenubtn", 500, 120, wordButton(palette::action, "Main Menu", 54));
    writeButton(out, "texture/option/giveupbtn", 500, 120, wordButton(palette::stop, "Give Up", 54));
    // Shown stretched to 1.4 by 1.1 times its size: drawn at two pixels a unit.
    writeButton(
        out, "texture/option/howtobtn", 150 * kHowToDensity, 120 * kHowToDensity,
        [](cairo_t* cr, int w, int h, bool pressed) {
            cairo_scale(cr, kHowToDensity, kHowToDensity);
            howToArt(cr, w / kHowToDensity, h / kHowToDensity, pressed);
        },
        kHowToDensity);
}

constexpr int kYesDensity = 4;

void drawPopupButtons(AssetWriter& out) {
    // An 80 by 40 button shown at four times that: drawn at the size it is shown, four pixels a unit.
    writeButton(out, "texture/share/yesbtn", 320, 160, wordButton(palette::go, "Yes", 64), kYesDensity);
    writeButton(out, "texture/share/nobtn", 320, 160, wordButton(palette::silver, "No", 64));
    writeButton(out, "texture/howto/xbtn", 120, 120, symbolButton(palette::night, glyph::cross, 0.7));
}

}  // namespace

void drawButtons(AssetWriter& out) {
    drawBattleButtons(out);
    drawMenuButtons(out);
    drawOptionButtons(out);
    drawPopupButtons(out);
}

}  // namespace assetgen
